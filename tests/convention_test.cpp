// Calls the wide families register by register, as a compiled kernel does. A caller in C++ would
// share the library's types, and with them any mistake in how those travel.
#ifdef __x86_64__

#include <cstring>

#include "tests/support/check.h"

namespace tests {

// The assembly below knows these offsets.
struct Registers {
  std::byte vector[5][32];  // 0: xmm0-xmm4 or ymm0-ymm4, before and after the call
  std::byte stack[128];     // 160: the arguments in memory
  const void* rdi;          // 288
  const void* rsi;          // 296
  const void* rax;          // 304: after the call
};
// 5 * 32 + 128 + 3 * 8 = 312. The assembly uses literal offsets, so a field that moves or grows
// has to be changed there as well.
static_assert(sizeof(Registers) == 312);

// Both callers come from the macro below. The routine's address moves to r11 and the record's to
// rbx before rdi and rsi are reused for copying the stack arguments; rbx is preserved by the
// callee, so the results can be stored through it afterwards. The 144 bytes reserved are 128 for
// arguments and 16 that undo the alignment to 32.
extern "C" void call_with_xmm(tritexel_routine routine, Registers* registers);
extern "C" void call_with_ymm(tritexel_routine routine, Registers* registers);

// At the call the stack is a multiple of 16, and deliberately not of 32.
asm(R"(
  .macro define_caller register, move
call_with_\register:
  push %rbp
  mov %rsp, %rbp
  push %rbx
  mov %rdi, %r11
  mov %rsi, %rbx
  and $-32, %rsp
  sub $144, %rsp
  lea 160(%rbx), %rsi
  mov %rsp, %rdi
  mov $128, %ecx
  rep movsb
  .irp n, 0, 1, 2, 3, 4
  \move 32*\n(%rbx), %\register\n
  .endr
  mov 288(%rbx), %rdi
  mov 296(%rbx), %rsi
  call *%r11
  mov %rax, 304(%rbx)
  .irp n, 0, 1, 2, 3
  \move %\register\n, 32*\n(%rbx)
  .endr
  .ifc \register, ymm
  vzeroupper
  .endif
  mov -8(%rbp), %rbx
  leave
  ret
  .endm

  .pushsection .text
  define_caller xmm, movups
  define_caller ymm, vmovups
  .popsection
)");

namespace {

class Convention : public EachBuild {
 protected:
  static bool avx() { return build() == host::Build::avx10; }

  static void call(const Routine& routine, Registers& registers) {
    (avx() ? call_with_ymm : call_with_xmm)(routine.address(), &registers);
  }

  // Eight-float argument n is in a register with AVX, and on the stack without.
  static void pass_eight(Registers& registers, size_t n, const void* floats) {
    // Arguments 0 to 3 fill the 128 stack bytes exactly; argument 3 takes bytes 96 to 127. A fifth
    // would run past them.
    std::memcpy(avx() ? registers.vector[n] : registers.stack + 32 * n, floats, 32);
  }
};

FOR_EACH_BUILD(Convention);

TEST_P(Convention, FourLanesComeBackInVectorRegisters) {
  const FencedImage image({{9, 4, 3}}, Texels::ordinary);
  const image_record record = image.record();
  // Four pixels are 64 bytes: two registers of 32 with AVX, or four of 16 without.
  const size_t width = avx() ? 32 : 16;
  Random random;
  for (const Routine& reader : routines(build(), {Operation::read4})) {
    const Coordinates at = random_lanes(random, reader, image);
    Registers registers = {};
    registers.rdi = &record;
    for (int axis = 0; axis < 3; ++axis) std::memcpy(registers.vector[axis], at[axis].data(), 16);
    call(reader, registers);

    std::byte result[64];
    // Saved registers lie 32 bytes apart whatever their width, so the pieces are packed before
    // unpacking. Without AVX they come from offsets 0, 32, 64 and 96.
    for (size_t n = 0; n < 64 / width; ++n)
      std::memcpy(result + n * width, registers.vector[n], width);
    EXPECT_TRUE(
        same_pixels(expected_lanes(reader, image, at), unpack(reader.family().layout, result, 4)))
        << reader.describe();
  }
}

TEST_P(Convention, EightLanesComeBackInTheCallersStorage) {
  const FencedImage image({{9, 4, 1}}, Texels::ordinary);
  const image_record record = image.record();
  FencedBuffer storage;
  Random random;
  for (const Routine& reader : routines(build(), {Operation::read8})) {
    SCOPED_TRACE(reader.describe());
    const Coordinates at = random_lanes(random, reader, image);
    // Eight pixels of four floats take 128 bytes, too much for registers, so the caller supplies
    // the storage.
    const std::byte* result = storage.claim(128, avx() ? 0 : 16);
    Registers registers = {};
    // The address of the result travels as a hidden first argument, which pushes the record from
    // rdi to rsi.
    registers.rdi = result;
    registers.rsi = &record;
    pass_eight(registers, 0, at[0].data());
    pass_eight(registers, 1, at[1].data());
    call(reader, registers);

    // The convention also has the callee hand the hidden address back in rax, and a compiled
    // caller may rely on it.
    EXPECT_EQ(registers.rax, result);
    EXPECT_TRUE(storage.surroundings_intact());
    EXPECT_TRUE(
        same_pixels(expected_lanes(reader, image, at), unpack(reader.family().layout, result, 8)));
  }
}

TEST_P(Convention, EightWrittenPixelsArriveBeforeTheRecord) {
  for (const Routine& writer : routines(build(), {Operation::write8})) {
    const FencedImage image({{9, 4, 1}}, Texels::ordinary);
    // The twin starts with the same texels and receives the same pixels through the test's own
    // store. Comparing whole images then also catches a write that strays to another texel.
    const FencedImage twin({{9, 4, 1}}, Texels::ordinary);
    const image_record record = image.record();
    // The eight lanes land on columns 1 to 8 of row 2, the last of them at the right edge of the
    // image.
    const int32_t at[2] = {1, 2};
    Pixels pixels;
    for (uint32_t k = 0; k < 8; ++k) {
      // The 32 values are all different, so exchanged lanes or channels show.
      pixels.push_back({k, 10 + k, 20 + k, 30 + k});
      twin.store(pixels[k], at[0] + k, at[1]);
    }
    const std::vector<uint32_t> values = pack_values(writer.family().layout, pixels);
    Registers registers = {};
    registers.rdi = &record;
    for (size_t n = 0; n < 4; ++n) pass_eight(registers, n, &values[8 * n]);
    // With AVX the pixels occupy vector registers 0 to 3 and the position comes fifth. Without,
    // they are in memory and the position is the first argument to need a register.
    std::memcpy(registers.vector[avx() ? 4 : 0], at, sizeof at);
    call(writer, registers);

    EXPECT_TRUE(image.same_bytes(twin)) << writer.describe();
  }
}

}  // namespace
}  // namespace tests

#endif
