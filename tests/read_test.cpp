// One-coordinate, four-lane and eight-lane reads, and what all reads may touch.
#include <cstring>

#include "tests/support/check.h"

namespace tests {
namespace {

class Reads : public EachBuild {};
FOR_EACH_BUILD(Reads);

std::vector<Routine> all_reads(host::Build build) {
  return routines(build,
                  {Operation::read, Operation::read4, Operation::read8, Operation::read_array});
}

void compare_with_model(const std::vector<Routine>& under_test, Size largest, int cases) {
  for (int round = 0; round < rounds(); ++round) {
    Random random(round);
    FencedImage image(random_placement(random, largest),
                      round % 3 == 0 ? Texels::ordinary : Texels::special, random);
    if (random.one_in(2)) {  // the other end of the range that a host may choose from
      const Pixel threshold = floats(0x1p31f, 0x1p31f, 0x1p31f, 0x1p31f);
      std::memcpy(image.pools.constants + 112, &threshold, sizeof threshold);
    }
    const Record record = round % 2 == 0 ? Record::whole : Record::pared_down;
    for (const Routine& routine : under_test) {
      ASSERT_TRUE(Subject({routine, image, record}).reads_at_random(random, cases));
    }
  }
}

TEST_P(Reads, OfOneCoordinateMatchTheModel) {
  compare_with_model(routines(build(), {Operation::read}), {7, 5, 4}, 24);
}

TEST_P(Reads, OfFourAndEightLanesMatchTheModel) {
  compare_with_model(routines(build(), {Operation::read4, Operation::read8}), {16, 5, 3}, 32);
}

// Reads at `at`, in texel units, in every lane or pixel. Spans and lanes go on from there in steps
// of `stride` texels, on the axis `along`.
testing::AssertionResult reads_from(const Subject& subject, model::Point at, float stride,
                                    int along = 0) {
  const Family& family = subject.routine.family();
  if (family.integer_coordinates) {
    Pixel index = {};
    for (int axis = 0; axis < 3; ++axis) index[axis] = model::truncate(at[axis]);
    return subject.reads_point(index);
  }
  model::Point step = {};
  step[along] = stride;
  for (int axis = 0; subject.routine.sampler().normalized() && axis < 3; ++axis) {
    if (axis == 2 && family.has_layers()) break;
    at[axis] /= static_cast<float>(subject.image.size[axis]);
    step[axis] /= static_cast<float>(subject.image.size[axis]);
  }
  if (family.operation == Operation::read) return subject.reads_point(floats(at[0], at[1], at[2]));
  if (family.operation == Operation::read_array)
    return subject.reads_span({{at[0], at[1]}, {step[0], step[1]}, 0, 8});
  Coordinates lanes;
  for (int k = 0; k < (family.operation == Operation::read8 ? 8 : 4); ++k) {
    for (int axis = 0; axis < 3; ++axis) {
      lanes[axis].push_back(at[axis] + step[axis] * static_cast<float>(k));
    }
  }
  return subject.reads_lanes(lanes);
}

// The fences at the ends of a row do the same for the x axis in the seeded comparisons.
TEST_P(Reads, OnTheCentreOfARowTouchNoOtherRow) {
  const FencedImage image({{32, 2, 2}}, Texels::special);
  image.close_row(1, 0);
  image.close_row(0, 1);
  image.close_row(1, 1);
  for (const Routine& routine : all_reads(build())) {
    if (routine.family().integer_coordinates) continue;
    for (const float stride : {0.0f, 0.75f, 1.0f, 2.0f, 3.0f}) {
      ASSERT_TRUE(reads_from({routine, image}, {2.5f, 0.5f, 0.5f}, stride));
      ASSERT_TRUE(reads_from({routine, image}, {2.75f, 0.5f, 0.5f}, stride));
    }
  }
}

TEST_P(Reads, WhollyInTheBorderTouchNoTexel) {
  const FencedImage image({{4, 1, 1}}, Texels::ordinary);
  image.close_row(0);
  for (const Routine& routine : all_reads(build())) {
    if (routine.sampler().address() != Address::border) continue;
    if (routine.family().integer_coordinates) {
      ASSERT_TRUE(Subject({routine, image}).reads_point({4, 0, 0, 0}));
      continue;
    }
    for (const float x : {-20.25f, 4.75f, inf, not_a_number}) {
      ASSERT_TRUE(reads_from({routine, image}, {x, 0.75f, 0.5f}, 1));
    }
    if (routine.family().geometry == Geometry::line_array) continue;  // it ignores y
    for (const float y : {-0.75f, 1.5f}) ASSERT_TRUE(reads_from({routine, image}, {1, y, 0.5f}, 1));
  }
}

// Reads at and across both ends of one axis. Repeat folds -0.001 to the very end of a long one.
void read_at_both_ends(const Subject& subject, int axis) {
  const auto end = static_cast<float>(subject.image.size[axis]);
  for (const float position : {-inf, -end, -1.0f, -0.001f, 0.0f, 0.75f, end - 4, end - 1, end,
                               end + 2, inf, not_a_number}) {
    model::Point at = {0.75f, 0.75f, 0.75f};
    at[axis] = position;
    for (const float stride : {0.0f, 1.0f, -1.0f, 0.75f}) {
      ASSERT_TRUE(reads_from(subject, at, stride, axis));
      if (subject.routine.family().operation == Operation::read) break;
    }
  }
}

// Past 2^23 a float holds no half texel: size - 0.5 rounds down if the size is odd, and up to the
// size itself if it is even.
TEST_P(Reads, StayInsideAxesOfUpToTwoToThe24) {
  const std::vector<Routine> readers = all_reads(build());
  for (const int length : {1 << 23, (1 << 23) + 1, (1 << 23) + 2, (1 << 24) - 1, 1 << 24}) {
    for (int axis = 0; axis < 3; ++axis) {
      Size size = {2, 2, 1};
      size[axis] = length;
      for (const Fence fence : {Fence::before, Fence::after}) {
        const FencedImage image({size, fence, 12ULL * size[0]}, Texels::ordinary);
        for (const Routine& routine : readers) {
          if (routine.sampler().address() == Address::none) continue;
          if (axis == 2 && !routine.family().has_slices()) continue;
          ASSERT_NO_FATAL_FAILURE(read_at_both_ends({routine, image}, axis));
        }
      }
    }
  }
}

#ifdef __x86_64__

// The third row or slice lies past 2^32, and a pitch taken as signed would be negative.
TEST_P(Reads, AddressRowsAndSlicesFarApart) {
  for (const uint64_t pitch : {0x8000'2000ULL, 0xFFFF'E000ULL, 0x1'0000'4000ULL}) {
    const FencedImage tall({{12, 3, 2}, Fence::after, pitch, fenced_pitch}, Texels::ordinary);
    const FencedImage deep({{12, 2, 3}, Fence::after, fenced_pitch, pitch}, Texels::ordinary);
    Random random;
    for (const Routine& routine : all_reads(build())) {
      if (pitch > UINT32_MAX && routine.family().operation != Operation::read) continue;
      ASSERT_TRUE(Subject({routine, tall}).reads_at_random(random, 20));
      if (!routine.family().has_slices()) continue;
      ASSERT_TRUE(Subject({routine, deep}).reads_at_random(random, 20));
    }
  }
}

#endif

}  // namespace
}  // namespace tests
