// Four consecutive texels of a row, kept as the twelve floats that they are in memory. Blending
// them in this form takes three quarters of the work of blending pixels, and no shuffles.
#pragma once

#include "simd/vectors.h"
#include "texel/codec.h"

namespace tritexel {
namespace {

inline constexpr ptrdiff_t run_bytes = 4 * texel_bytes;

struct Run {
  Float8 head;
  Float4 tail;
};

inline Run load_run(const char* first) { return {load<Float8>(first), load<Float4>(first + 32)}; }

inline void store_run(char* first, const Run& run) {
  store(first, part<0>(run.head));
  store(first + 16, part<1>(run.head));
  store(first + 32, run.tail);
}

// Texel k is blended with lane k of `weight`.
inline Run lerp(const Run& first, const Run& second, Float4 weight) {
  return {lerp(first.head, second.head, shuffle<0, 0, 0, 1, 1, 1, 2, 2>(weight)),
          lerp(first.tail, second.tail, shuffle<2, 3, 3, 3>(weight))};
}

// Out of five texels, blends each of the first four with its right-hand neighbour.
inline Run blend_neighbours(const char* first, Float4 weight) {
  return lerp(load_run(first), load_run(first + texel_bytes), weight);
}

}  // namespace
}  // namespace tritexel
