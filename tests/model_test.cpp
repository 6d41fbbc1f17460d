// Anchors the reference model with values worked by hand.
#include <set>

#include "tests/support/check.h"

namespace tests {
namespace {

using namespace model;
using enum Geometry;

// Channel 0 of texel (x, y, z) is 100 z + 10 y + x + 1.
void number_texels(const Image& image) {
  for (int z = 0; z < image.size[2]; ++z) {
    for (int y = 0; y < image.size[1]; ++y) {
      for (int x = 0; x < image.size[0]; ++x) {
        // Texel (3, 2, 1) gets 124. Channel 1 holds -0.0 and channel 2 infinity because a blend
        // changes both.
        image.store(floats(static_cast<float>(100 * z + 10 * y + x + 1), -0.0f, inf), x, y, z);
      }
    }
  }
}

// A blend that yields NaN is stored as this wildcard, so the expected value has to be mapped to it
// too.
uint32_t expected_bits(float value) { return std::isnan(value) ? any_nan : bits(value); }

// Channel 3 is 1 wherever only texels of the image take part; the share of the border lowers it.
struct Worked {
  Sampler sampler;
  Geometry geometry;
  Point at;
  float channel0;
  float channel3 = 1;
};

// On 4 x 4 x 3 texels.
const Worked worked_reads[] = {
    {nearest_none, plane, {-0.5f, 100}, 31},
    {nearest_none, plane, {not_a_number, 1.9f}, 14},
    {nearest_edge, plane, {not_a_number, -inf}, 4},
    {nearest_edge, volume, {4, 2, 7}, 224},
    {nearest_border, plane, {-0.0f, 3.9999998f}, 31},
    {nearest_border, plane, {-0.25f, 1}, 0, 0},
    {nearest_border, volume, {1, 1, 3}, 0, 0},
    {nearest_border, plane_array, {1, 1, 7}, 212},
    {normalized_nearest_border, plane_array, {0.5f, 0.25f, 1.4999999f}, 113},
    {nearest_edge, plane_array, {0, 0, 0.5f}, 1},
    {nearest_edge, plane_array, {0, 0, 1.5f}, 201},
    {nearest_edge, plane_array, {0, 0, not_a_number}, 201},
    {nearest_repeat, plane, {-0.25f, 2.25f}, 14},
    {nearest_repeat, plane, {-1e-10f, 5e9f}, 1},
    {nearest_mirror, plane, {1.25f, -0.5f}, 24},
    {nearest_mirror, plane, {3, 2}, 4},
    {linear_none, plane, {2.25f, 1.75f}, 15.25f},
    {linear_none, volume, {1.5f, 1.5f, 2}, 162},
    {linear_edge, plane, {0.2f, not_a_number}, 31},
    {linear_border, plane, {-0.25f, 1.5f}, 2.75f, 0.25f},
    {linear_border, plane, {10, 1.2f}, 0, 0},
    {linear_border, plane, {1.5f, inf}, 0, 0},
    {linear_border, plane, {not_a_number, 1.5f}, not_a_number, not_a_number},
    {linear_border, plane, {not_a_number, -5}, 0, 0},
    {linear_border, volume, {3.75f, 3.75f, 2.75f}, 234 * 0.421875f, 0.421875f},
    {linear_border, line, {4, 1.75f}, 7, 0.5f},
    {linear_border, line, {not_a_number, 0.5f}, 0, 0},
    {linear_border, line, {1.5f, 0.25f}, 0, 0},
    {linear_border, line_array, {-0.25f, not_a_number, 1}, 25.25f, 0.25f},
    {linear_repeat, plane, {0.0625f, 0.9375f}, 24.25f},
    {linear_repeat, volume, {0, 0, 0}, 117.5f},
    {linear_mirror, plane, {-0.05f, 1.25f}, 26},
};

// The linear_none row at (2.25, 1.75) has x taps 1 and 2 with weight 0.75 and y taps 1 and 2 with
// weight 0.25, so channel 0 is 10 * 1.25 + 1.75 + 1 = 15.25. In the border volume row each axis
// keeps 0.75 of texel 3, and 0.75 cubed is 0.421875, the factor on texel value 234.
TEST(Model, ReadsWhatWasWorkedByHand) {
  const FencedImage image({{4, 4, 3}}, Texels::ordinary);
  number_texels(image);
  for (const Worked& worked : worked_reads) {
    // The row's index in the table names the failing case.
    SCOPED_TRACE(&worked - worked_reads);
    const Pixel pixel = read(image, worked.sampler, worked.geometry, worked.at);
    EXPECT_EQ(pixel[0], expected_bits(worked.channel0));
    EXPECT_EQ(pixel[3], expected_bits(worked.channel3));
  }
}

// A blend turns -0.0 into +0.0 and infinity into NaN, so these show whether one was made.
TEST(Model, SkipsTheBlendsThatItShould) {
  const FencedImage image({{4, 4, 3}}, Texels::ordinary);
  number_texels(image);
  // At texel centres both taps coincide, so these lanes ask for no blend of their own.
  const Lanes centres = {0.5f, 3.5f, 1.5f, 2.5f};
  const Pixel copied = floats(1, -0.0f, inf, 1);
  const Pixel blended = {bits(1), bits(0.0f), any_nan, bits(1)};
  EXPECT_EQ(read(image, linear_none, volume, {0.5f, 0.5f, 0.5f}), copied);
  EXPECT_EQ(read4(image, linear_none, centres, centres)[0], copied);
  // Lane 3 decides for lane 0. At 9 both taps lie past the end and become -1, so nothing is
  // blended; at -9 they are -10 and -9, which differ, so all four lanes are.
  EXPECT_EQ(read4(image, linear_border, {0.5f, 1.5f, 2.5f, 9}, centres)[0], copied);
  EXPECT_EQ(read4(image, linear_border, {0.5f, 1.5f, 2.5f, -9}, centres)[0], blended);
  // The four-lane volume read blends on each axis even at centres.
  EXPECT_EQ(read4(image, linear_edge, centres, centres, centres)[0], blended);

  // The x taps wrap from a finite texel to an infinite one; only the 2D read then blends y.
  image.store(floats(1, 1, 1), 3, 0);
  // At y = 0.125 both taps are row 0. The x blend of 1 and infinity is infinity in both reads, and
  // blending that row with itself makes it NaN.
  EXPECT_EQ(read(image, linear_repeat, plane, {0, 0.125f, 0})[2], any_nan);
  EXPECT_EQ(read(image, linear_repeat, plane_array, {0, 0.125f, 0})[2], bits(inf));
}

TEST(Model, ConvertsAsWorkedByHand) {
  using enum Kind;
  const uint32_t top = 0x80000000;
  EXPECT_EQ(convert_read(signed_integer, floats(2.5f, 3.5f, -2.5f, 1)), (Pixel{2, 4, -2U, 1}));
  // 2^31 - 128 is the largest float below 2^31 and converts exactly; 2^31 itself saturates.
  EXPECT_EQ(convert_read(signed_integer, floats(0x1p31f - 128, 0x1p31f, -inf, not_a_number)),
            (Pixel{top - 128, top - 1, top, top}));
  // Unsigned conversion truncates toward zero, so -0.5 gives 0, while -1.5 gives -1 wrapped to 32
  // bits.
  EXPECT_EQ(convert_read(unsigned_integer, floats(3.9f, -0.5f, -1.5f, 3e9f)),
            (Pixel{3, 0, -1U, 3000000000}));
  // From 2^32 on only the fraction bits count: 2^32 and infinity have none set and both give 2^31.
  EXPECT_EQ(convert_read(unsigned_integer, floats(0x1p32f, 0x1.8p32f, inf, not_a_number)),
            (Pixel{top, 0xC0000000, top, top}));
  // 2^24 + 1 and 2^24 + 3 lie halfway between two floats and go to the even one, down to 2^24 and
  // up to 2^24 + 4.
  EXPECT_EQ(convert_written(signed_integer, {0x1000001, 0x1000003, -7U, top}),
            floats(0x1p24f, 0x1p24f + 4, -7, -0x1p31f));
  EXPECT_EQ(convert_written(unsigned_integer, {-1U, top, 0xC0000001, 7}),
            floats(0x1p32f, 0x1p31f, 0x1.8p31f, 7));
}

TEST(Model, SpansCountColumnsAndKeepOneWeight) {
  const FencedImage image({{300, 1, 1}}, Texels::ordinary);
  number_texels(image);
  const auto channel0 = [&](const SpanResult& result, int k) { return value(result.pixels[k][0]); };

  // The second coordinate rounds up to 9.
  const Span counted = {{8 - 0x1p-21f, 0.5f}, {1, 0}, 0, 4};
  EXPECT_EQ(channel0(read_span(image, nearest_border, Layout::transposed, counted), 1), 9);
  EXPECT_EQ(channel0(sample_each_group(image, nearest_border, counted), 1), 10);

  // The coordinate 250.3 rounds to 250.300003, while the walk keeps the origin's weight.
  image.fill(floats(0, 0, 0));
  // With a single texel of 1 among zeros, channel 0 of lane 0 is the weight of its second tap.
  image.store(floats(1, 1, 1), 250, 0);
  const Span walked = {{0.3f, 0.5f}, {1, 0}, 250, 4};
  EXPECT_EQ(channel0(read_span(image, linear_edge, Layout::interleaved, walked), 0), 0.8f);
  EXPECT_EQ(channel0(sample_each_group(image, linear_edge, walked), 0), 0.80000305f);
}

// Guards the seeded span comparison against a generator that has gone blind to a path.
TEST(Model, RandomSpansReachEveryKindOfGroupOnEveryPath) {
  std::set<std::string> reached;
  for (int round = 0; round < 12; ++round) {
    // Seeded by the round number, so each run draws the same spans. The image widths go from 21 to
    // 32.
    Random random(round);
    const FencedImage image({{21 + round, 12, 1}}, Texels::ordinary, random);
    for (int n = 0; n < 600; ++n) {
      const Sampler sampler = random.pick({nearest_border, linear_border, linear_edge});
      // The walk produces overhanging groups, letter o, only in the transposed layout.
      const SpanResult result =
          read_span(image, sampler, Layout::transposed, random_span(random, sampler, image));
      for (const char letter : result.route) reached.insert(std::string(result.path) + letter);
    }
  }
  // Each string lists the letters that have to turn up at least once on that path.
  const std::pair<std::string, std::string> kinds[] = {
      {"per group", "s"},  {"unit step", "0si"}, {"rejected", "0"},
      {"stationary", "c"}, {"forward", "0csio"}, {"reverse", "0csio"},
      {"diagonal", "0si"}, {"fixed row", "0si"}, {"general", "0g"}};
  for (const auto& [path, letters] : kinds) {
    for (const char letter : letters)
      EXPECT_TRUE(reached.contains(path + letter)) << path << letter;
  }
}

}  // namespace
}  // namespace tests
