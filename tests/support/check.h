// The test fixture for each build, and comparisons of single calls with the model.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/inputs.h"

namespace host {
inline void PrintTo(Build build, std::ostream* out) { *out << tag(build); }
}  // namespace host

namespace tests {

class EachBuild : public testing::TestWithParam<host::Build> {
 protected:
  void SetUp() override {
    if (!host::processor_runs(build())) {
      GTEST_SKIP() << "this processor cannot run the " << host::tag(build()) << " build";
    }
  }

  static host::Build build() { return GetParam(); }

  static Routine routine(Layout layout, Operation operation, Sampler sampler = {},
                         Geometry geometry = Geometry::plane) {
    return {build(), family(layout, operation, geometry), sampler};
  }
};

// Runs the tests of a suite derived from EachBuild once for every build.
#define FOR_EACH_BUILD(Suite)                                            \
  INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(host::all_builds), \
                           testing::PrintToStringParamName())

enum class Record { whole, pared_down };

// A routine on an image. A mismatch, or a fault inside the library, reports the slot, the image,
// the arguments and the seed.
struct Subject {
  const Routine& routine;
  const FencedImage& image;
  Record record = Record::whole;

  [[nodiscard]] testing::AssertionResult reads_point(const Pixel& at) const;
  [[nodiscard]] testing::AssertionResult reads_lanes(const Coordinates& at) const;
  [[nodiscard]] testing::AssertionResult reads_span(const model::Span& span) const;

  // Whichever of these suits the routine, on `cases` random arguments.
  [[nodiscard]] testing::AssertionResult reads_at_random(Random& random, int cases) const;

  // `twin` holds the same bytes as the image, and takes the model's write.
  [[nodiscard]] testing::AssertionResult writes_at_random(Random& random,
                                                          const FencedImage& twin) const;
};

Pixels expected_lanes(const Routine& routine, const model::Image& image, const Coordinates& at);
testing::AssertionResult same_pixels(const Pixels& expected, const Pixels& actual);

inline Pixel floats(float a, float b, float c = 0, float d = 0) {
  return {model::bits(a), model::bits(b), model::bits(c), model::bits(d)};
}

}  // namespace tests
