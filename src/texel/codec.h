// Between texels in memory and pixels in registers. No access reaches past the texels concerned.
//
// "Alpha" is channel 3, which a texel does not store. A "colour" is a pixel whose lane 3 is still
// meaningless. The border pixel is all zero bits, `Float4{}`.
#pragma once

#include "simd/vectors.h"
#include "texel/pools.h"

namespace tritexel {
namespace {

inline constexpr ptrdiff_t texel_bytes = 12;

// Offsets wrap at the word size, so a negative index reaches backwards.
inline ptrdiff_t byte_offset(ptrdiff_t index, uint64_t pitch) {
  return static_cast<ptrdiff_t>(static_cast<size_t>(index) * static_cast<size_t>(pitch));
}

inline ptrdiff_t column_offset(ptrdiff_t x) { return byte_offset(x, texel_bytes); }

inline char* texel_address(const image_record& image, ptrdiff_t x, ptrdiff_t y) {
  return static_cast<char*>(image.data) + byte_offset(y, image.row_pitch) + column_offset(x);
}

inline char* texel_address(const image_record& image, ptrdiff_t x, ptrdiff_t y, ptrdiff_t z) {
  return texel_address(image, x, y) + byte_offset(z, image.slice_pitch);
}

inline Float4 with_alpha(Float4 colour, Float4 alpha) { return shuffle<0, 1, 2, 7>(colour, alpha); }

inline Float4 load_colour(const char* texel) { return load_three_lanes(texel); }
inline Float4 load_texel(const char* texel) { return with_alpha(load_colour(texel), splat(1.0f)); }
inline void store_texel(char* texel, Float4 pixel) { store_three_lanes(texel, pixel); }

// The colours of two adjacent texels, from 16-byte loads that stay within their 24 bytes.
inline Float4 load_left_of_pair(const char* pair) { return load<Float4>(pair); }
inline Float4 load_right_of_pair(const char* pair) {
  return shuffle<1, 2, 3, 3>(load<Float4>(pair + 8));
}

// The only form of blend there is: any other order of operations rounds differently.
template <class Vector, class Weight>
Vector lerp(Vector first, Vector second, Weight weight) {
  return first + weight * (second - first);
}

// ---- Integer pixels ----

template <class Pixel>
Pixel convert_for_read(Float4 pixel);

template <>
inline Float4 convert_for_read(Float4 pixel) {
  return pixel;
}

// Rounds to even and saturates; NaN gives INT32_MIN.
template <>
inline Int4 convert_for_read(Float4 pixel) {
  return round_to_int(pixel) ^ (pixel >= 0x1p31f);
}

// Truncates, and is exact in [0, 2^32). It does not saturate: negative values wrap, and larger
// ones keep their leading 32 bits.
template <>
inline UInt4 convert_for_read(Float4 pixel) {
  const UInt4 leading_bits = (bit_cast<UInt4>(pixel) << 8) | 0x80000000;
  return select(pixel >= 0x1p31f, leading_bits, bit_cast<UInt4>(truncate(pixel)));
}

inline Float4 convert_for_write(const image_record& /*image*/, Float4 pixel) { return pixel; }

inline Float4 convert_for_write(const image_record& /*image*/, Int4 pixel) {
  return to_float(pixel);
}

// Both halves convert exactly, so the sum is the only rounding.
inline Float4 convert_for_write(const image_record& image, UInt4 pixel) {
  return to_float(bit_cast<Int4>(pixel >> 16)) * pool::two_to_16(image) +
         to_float(bit_cast<Int4>(pixel) & pool::low_16_bits(image));
}

}  // namespace
}  // namespace tritexel
