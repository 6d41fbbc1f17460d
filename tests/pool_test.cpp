// Texels that are loaded as a pair or a run take channel 3 from the host's pool, and others do
// not. With marks in that entry, a result tells from outside which way its texels came.
#include <cstring>

#include "tests/support/check.h"

namespace tests {
namespace {

using namespace model;

// Spans also compare their step with lane 0, which therefore stays 1.
constexpr float marks[4] = {1, 3, 5, 7};

// Own means that channel 3 stays 1, and pool that it shows the marks.
enum class Source { own, pool };
using enum Source;

class MarkedPool : public EachBuild {
 protected:
  // Overwrites the entry in the pools that belong to this image, so a texel whose channel 3 is
  // taken from there carries a mark in place of 1.
  MarkedPool() { std::memcpy(image_.pools.constants + 96, marks, sizeof marks); }

  // Expects every pixel to have the channel 3 that `source` gives it.
  static void expect_from(Source source, Layout layout, const Pixels& pixels) {
    const bool interleaved = layout == Layout::interleaved;
    // An interleaved group shows the last mark, 7, in each pixel, and a transposed one shows 1, 3,
    // 5 and 7 by lane. Lane 0 therefore cannot tell the sources apart. The sse3 build is expected
    // to show no marks in the interleaved layout.
    const bool marked = source == pool && !(interleaved && build() == host::Build::sse3);
    for (size_t k = 0; k < pixels.size(); ++k) {
      ASSERT_EQ(value(pixels[k][3]), marked ? marks[interleaved ? 3 : k % 4] : 1)
          << "pixel " << k << (interleaved ? ", interleaved" : ", transposed");
    }
  }

  [[nodiscard]] const image_record& record() const { return record_; }

 private:
  // Declared before record_, whose initializer needs a finished image.
  FencedImage image_{{{32, 16, 2}}, Texels::ordinary};
  image_record record_ = image_.record();
};

FOR_EACH_BUILD(MarkedPool);

// The pool is expected where x blends two neighbouring columns. At 31.25 with clamping the taps
// are 30 and 31; at 31.75 both clamp to 31, so the channel is the texel's own. With repeat, x = 0
// pairs columns 31 and 0, which are not neighbours.
TEST_P(MarkedPool, ShowsTheTwoTexelLoad) {
  const struct {
    Sampler sampler;
    float x, y;
    Source source;
  } cases[] = {
      {linear_none, 1.75f, 0.5f, pool},     {linear_none, 1.5f, 0.75f, own},
      {linear_edge, 31.25f, 0.75f, pool},   {linear_edge, 31.75f, 0.75f, own},
      {linear_border, 31.25f, 0.75f, pool}, {linear_repeat, 0.5f, 0, pool},
      {linear_repeat, 0, 0.5f, own},        {linear_mirror, 1.5f, 0.5f, pool},
  };
  for (const auto& c : cases) {
    for (const Geometry geometry : {Geometry::line, Geometry::plane, Geometry::volume,
                                    Geometry::line_array, Geometry::plane_array}) {
      const Routine reader = routine(Layout::transposed, Operation::read, c.sampler, geometry);
      SCOPED_TRACE(reader.describe() + ", case " + std::to_string(&c - cases));
      // A single pixel is checked by the interleaved rule, since the transposed one would expect
      // lane 0's mark of 1 and could not show a difference.
      expect_from(c.source, Layout::interleaved, {reader.read(record(), floats(c.x, c.y, 1))});
    }
  }
}

// In texel units.
const struct LaneCase {
  Sampler sampler;
  Lanes x;
  Lanes y;
  Source source;
} lane_cases[] = {
    {nearest_none, {2.5f, 3.2f, 4.9f, 5}, {1.5f, 1.2f, 1.9f, 1}, pool},
    {nearest_none, {2.5f, 3.5f, 5.5f, 4.5f}, {1, 1, 1, 1}, own},
    {nearest_border, {28, 29, 30, 31}, {15, 15, 15, 15}, pool},
    {nearest_edge, {-1, 1, 2, 3}, {-1, 0, 0, 0}, pool},
    {nearest_edge, {0, 1, 2, 3}, {0, 0, 0, 1}, own},
    {nearest_repeat, {33, 34, 35, 36}, {1, 1, 1, 17}, pool},
    {nearest_mirror, {-1, -2, -3, -4}, {1, 1, 1, 1}, pool},
    {linear_none, {0.5f, 1.5f, 2.5f, 3.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, pool},
    {linear_none, {1, 2.25f, 2.75f, 4}, {1, 1.25f, 0.75f, 1}, pool},
    {linear_none, {1, 3, 5, 7}, {1, 1, 1, 1}, pool},
    {linear_none, {0.5f, 2.5f, 4.5f, 6.5f}, {1, 1, 1, 1}, own},
    {linear_none, {1, 2, 3, 3.5f}, {1, 1, 1, 1}, own},
    {linear_none, {1, 2, 3, 4}, {1, 1, 0.5f, 1}, own},
    {linear_border, {25, 27, 29, 31}, {15, 15, 15, 15}, pool},
    {linear_edge, {28.5f, 29.5f, 30.5f, not_a_number}, {16, 20, inf, 15.5f}, pool},
    {linear_edge, {29, 30, 31, 32}, {1, 1, 1, 1}, own},
    {linear_repeat, {1, 2, 3, 4}, {0, 0, 16, 0}, pool},
    {linear_repeat, {0, 1, 2, 3}, {1, 1, 1, 1}, own},
    {linear_mirror, {63, 62, 61, 60}, {1, 1, 1, 1}, pool},
};

// Both halves of an eight-lane read get the same lanes.
Coordinates coordinates(const LaneCase& c, int lanes) {
  Coordinates at;
  for (int k = 0; k < lanes; ++k) {
    // The divisors are the image's width and height. Both are powers of two, so scaling back to
    // texels restores these values exactly.
    at[0].push_back(c.x[k % 4] / (c.sampler.normalized() ? 32.0f : 1.0f));
    at[1].push_back(c.y[k % 4] / (c.sampler.normalized() ? 16.0f : 1.0f));
  }
  return at;
}

TEST_P(MarkedPool, ShowsTheRunsOfFourAndEightLanes) {
  // The same lanes go through both layouts and both widths, so a case has one expected source for
  // all four reads.
  for (const LaneCase& c : lane_cases) {
    SCOPED_TRACE("case " + std::to_string(&c - lane_cases));
    for (const Layout layout : both_layouts) {
      const Routine four = routine(layout, Operation::read4, c.sampler);
      const Routine eight = routine(layout, Operation::read8, c.sampler);
      expect_from(c.source, layout, four.read_lanes(record(), coordinates(c, 4)));
      expect_from(c.source, layout, eight.read_lanes(record(), coordinates(c, 8)));
    }
  }
}

// The spans stay inside the image, since a border pixel would bring a channel 3 of 0. The cases
// marked own either step two columns without blending x, as from 1.5, or have a step that is not
// whole, such as 1.03125.
TEST_P(MarkedPool, ShowsTheSpanPaths) {
  const struct {
    Span span;
    Source source;
  } cases[] = {
      {{{1.5f, 1.5f}, {1, 0}, 0, 12}, pool}, {{{20.5f, 1}, {-1, 0}, 0, 12}, pool},
      {{{1, 1}, {1, 0}, 0, 12}, pool},       {{{30, 1}, {-2, 0}, 0, 12}, pool},
      {{{1, 1.5f}, {3, 0}, 0, 8}, pool},     {{{1, 1}, {0, 1}, 0, 12}, pool},
      {{{1.5f, 1}, {2, 0}, 0, 12}, own},     {{{1.5f, 1}, {2, 1}, 0, 12}, own},
      {{{1, 1}, {1.03125f, 0}, 0, 12}, own}, {{{1, 1}, {1, 0.015625f}, 0, 12}, own},
  };
  for (const Layout layout : both_layouts) {
    for (const auto& c : cases) {
      SCOPED_TRACE("case " + std::to_string(&c - cases));
      for (const Sampler sampler : {linear_border, linear_edge}) {
        const Routine reader = routine(layout, Operation::read_array, sampler);
        expect_from(c.source, layout, reader.read_span(&record(), c.span));
      }
    }
    const Routine nearest = routine(layout, Operation::read_array, nearest_border);
    // Covers a whole row of the image, eight groups from column 0 to 31.
    expect_from(pool, layout, nearest.read_span(&record(), {{0, 0}, {1, 0}, 0, 32}));
  }
}

TEST_P(MarkedPool, IsNotInTheOverhangingGroup) {
  const Routine reader = routine(Layout::transposed, Operation::read_array, linear_edge);
  // The first taps are 24 to 27 in the first group and 28 to 31 in the second, where lane 3 also
  // needs column 32, one past the end.
  const Pixels pixels = reader.read_span(&record(), {{25, 1}, {1, 0}, 0, 8});
  // Cut at the group boundary, so the position in each half still equals the lane whose mark is
  // expected.
  expect_from(pool, Layout::transposed, {pixels.begin(), pixels.begin() + 4});
  expect_from(own, Layout::transposed, {pixels.begin() + 4, pixels.end()});
}

}  // namespace
}  // namespace tests
