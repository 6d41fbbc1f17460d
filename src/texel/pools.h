// The entries of the host's two constant pools. A pool pointer is followed only where one of these
// is called, so it may be null for every other routine.
#pragma once

#include "simd/rounding.h"
#include "simd/vectors.h"

namespace tritexel {
namespace {
namespace pool {

template <class Vector>
Vector entry(const void* pool, int offset) {
  return static_cast<const Vector*>(pool)[offset / sizeof(Vector)];
}

inline Float4 half(const image_record& image) {
  return entry<Float4>(image.constants, TRITEXEL_CONSTANTS_HALF);
}
inline Float4 one(const image_record& image) {
  return entry<Float4>(image.constants, TRITEXEL_CONSTANTS_ONE);
}
inline Float4 whole_threshold(const image_record& image) {
  return entry<Float4>(image.constants, TRITEXEL_CONSTANTS_WHOLE_THRESHOLD);
}
inline Int4 lane_numbers(const image_record& image) {
  return entry<Int4>(image.constants, TRITEXEL_CONSTANTS_LANE_NUMBERS);
}
inline Float4 four(const image_record& image) {
  return entry<Float4>(image.constants, TRITEXEL_CONSTANTS_FOUR);
}
inline Int4 low_16_bits(const image_record& image) {
  return entry<Int4>(image.constants2, TRITEXEL_CONSTANTS2_LOW_16_BITS);
}
inline Int4 magnitude_bits(const image_record& image) {
  return entry<Int4>(image.constants2, TRITEXEL_CONSTANTS2_MAGNITUDE_BITS);
}
inline Float4 two_to_16(const image_record& image) {
  return entry<Float4>(image.constants2, TRITEXEL_CONSTANTS2_TWO_TO_16);
}

// In lane 3, channel 3 of a pixel that was cut out of a longer load. The SSE3 build asks no pool.
inline Float4 pixel_alpha(const image_record& image) {
  return has_sse41 ? one(image) : splat(1.0f);
}

}  // namespace pool
}  // namespace
}  // namespace tritexel
