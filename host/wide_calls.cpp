// Compiled twice, with and without AVX. It must use no inline function with external linkage:
// the linker could keep the AVX copy for the whole program.
#include "host/wide_calls.h"

#include <cstring>

namespace host {
namespace {

// Copying bytes lets the source have any alignment. The unnamed namespace gives each compilation
// its own instance.
template <class Vector>
Vector load(const float* from) {
  Vector vector;
  std::memcpy(&vector, from, sizeof vector);
  return vector;
}

constexpr auto load4 = load<tritexel_float4>;
constexpr auto load8 = load<tritexel_float8>;

// `Signature` must fit the build that `slot` comes from. Each lane yields four floats, so results
// advance four times as fast as coordinates: with eight lanes, the second call reads from x + 8
// and stores from float 32.
template <class Signature, class Lanes>
void read_2d(tritexel_routine slot, const image_record* image, size_t pixels, const float* x,
             const float* y, float* results) {
  auto* read = reinterpret_cast<Signature*>(slot);
  for (size_t k = 0; k < pixels; k += sizeof(Lanes) / sizeof(float)) {
    const auto result = read(image, load<Lanes>(x + k), load<Lanes>(y + k));
    std::memcpy(results + 4 * k, &result, sizeof result);
  }
}

constexpr auto read4_2d = read_2d<TRITEXEL_WIDE(read4_2d), tritexel_float4>;
constexpr auto read8_2d = read_2d<TRITEXEL_WIDE(read8_2d), tritexel_float8>;

void read4_3d(tritexel_routine slot, const image_record* image, size_t pixels, const float* x,
              const float* y, const float* z, float* results) {
  auto* read = reinterpret_cast<TRITEXEL_WIDE(read4_3d)*>(slot);
  for (size_t k = 0; k < pixels; k += 4) {
    const tritexel_float16 result = read(image, load4(x + k), load4(y + k), load4(z + k));
    std::memcpy(results + 4 * k, &result, sizeof result);
  }
}

void write8_2d(tritexel_routine slot, const image_record* image, size_t pixels, int x, int y,
               const float* values) {
  auto* write = reinterpret_cast<TRITEXEL_WIDE(write8_2d)*>(slot);
  // One call takes eight pixels of four floats, hence 32 values for every 8 columns.
  for (size_t k = 0; k < pixels; k += 8, x += 8, values += 32) {
    write(load8(values), load8(values + 8), load8(values + 16), load8(values + 24), image,
          tritexel_int2{x, y});
  }
}

}  // namespace

#ifdef __AVX__
// Each compilation defines one of the two tables, so the program needs both. The initializers
// follow the member order; swapping the two `Read2d` entries would still compile but call slots
// with the wrong lane count.
const WideCalls avx_calls = {read4_2d, read4_3d, read8_2d, write8_2d};
#else
const WideCalls sse_calls = {read4_2d, read4_3d, read8_2d, write8_2d};
#endif

}  // namespace host
