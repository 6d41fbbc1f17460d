// Writes and the pixel conversion change their own bytes and no others.
#include <cstring>

#include "tests/support/check.h"

namespace tests {
namespace {

class Writes : public EachBuild {};
FOR_EACH_BUILD(Writes);

void compare_with_model(host::Build build, const Placement& placement, Random& random,
                        Record record) {
  const FencedImage image(placement, Texels::ordinary);
  const FencedImage twin(placement, Texels::ordinary);
  for (const Routine& routine : routines(build, {Operation::write, Operation::write4,
                                                 Operation::write8, Operation::write_array})) {
    for (int n = 0; n < 6; ++n) {
      // ASSERT_TRUE returns from this helper only, not from the test that called it, so a caller
      // with a loop has to check HasFailure() itself.
      ASSERT_TRUE(Subject({routine, image, record}).writes_at_random(random, twin));
    }
  }
}

TEST_P(Writes, ChangeExactlyTheirTexels) {
  for (int round = 0; round < rounds() && !HasFailure(); ++round) {
    // Placement and writes draw from one generator built from the round number, so a failing round
    // can be repeated, provided the order of draws stays the same.
    Random random(round);
    compare_with_model(build(), random_placement(random, {40, 3, 3}), random,
                       round % 2 == 0 ? Record::whole : Record::pared_down);
  }
}

#ifdef __x86_64__

TEST_P(Writes, UseAllBitsOfThePitches) {
  // Needs 33 bits, and the low half, 0x80004000, has its top bit set: a pitch cut to 32 bits, or
  // sign-extended from them, gives another address.
  const uint64_t pitch = 0x1'8000'4000;
  Random random;
  compare_with_model(build(), {{9, 2, 2}, Fence::after, pitch, fenced_pitch}, random,
                     Record::whole);
  compare_with_model(build(), {{9, 2, 2}, Fence::after, fenced_pitch, pitch}, random,
                     Record::whole);
}

#endif

TEST_P(Writes, PixelConversionCopiesTwelveBytesAtAnyAlignment) {
  const auto* table = library().tables(build()).transposed;
  // As floats, the first three words are a signaling NaN, negative zero and the smallest denormal,
  // which float arithmetic could alter. The fourth must not be copied, so the target claims 12
  // bytes.
  const Pixel pixel = {0x7F812345, 0x80000000, 0x00000001, 0x12345678};
  FencedBuffer source;
  FencedBuffer target;
  for (const size_t slack : {0, 1, 4, 7}) {
    std::byte* from = source.claim(16, slack);
    std::byte* to = target.claim(12, slack);
    std::memcpy(from, &pixel, 16);
    host::as<tritexel_convert_pixel>(table[convert_pixel_slot])(from, to);
    EXPECT_EQ(std::memcmp(to, &pixel, 12), 0);
    EXPECT_TRUE(target.surroundings_intact());
  }
}

// No family covers this slot, so the loops over routines() do not reach it.
TEST_P(Writes, Write8ArrayOnlyReturnsOne) {
  const auto* table = library().tables(build()).transposed;
  EXPECT_EQ(host::as<tritexel_write8_array>(table[write8_array_slot])(), 1);
}

}  // namespace
}  // namespace tests
