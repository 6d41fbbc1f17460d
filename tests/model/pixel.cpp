/*
 * Compares, blends and converts four-channel pixels kept as bits, and moves them to and from image
 * memory. A texel takes 12 bytes there, so channel 3 is made up as 1 on reading and dropped on
 * storing. A blend that yields NaN is recorded as a wildcard, which the comparison then accepts
 * for whatever NaN the other side holds.
 */
#include "tests/model/pixel.h"

#include <cmath>
#include <cstring>

namespace model {
namespace {

bool is_nan(uint32_t bits) { return (bits & 0x7FFFFFFF) > 0x7F800000; }

// Ties go to even in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4. NaN fails the
// comparison and ends as -2^31.
uint32_t to_signed(float v) { return v >= 0x1p31f ? INT32_MAX : truncate(std::nearbyint(v)); }

// From 2^32 on, the fraction bits come back as if the value lay in [2^31, 2^32).
uint32_t to_unsigned(float v) { return v >= 0x1p31f ? bits(v) << 8 | 0x80000000 : truncate(v); }

}  // namespace

bool matches(const Pixel& expected, const Pixel& actual) {
  for (int c = 0; c < 4; ++c) {
    if (expected[c] == anything || (expected[c] == any_nan && is_nan(actual[c]))) continue;
    if (expected[c] != actual[c]) return false;
  }
  return true;
}

Pixel lerp(const Pixel& a, const Pixel& b, float weight) {
  Pixel result;
  for (int c = 0; c < 4; ++c) {
    const float blend = value(a[c]) + weight * (value(b[c]) - value(a[c]));
    result[c] = std::isnan(blend) ? any_nan : bits(blend);
  }
  return result;
}

int32_t truncate(float value) {
  return value >= -0x1p31f && value < 0x1p31f ? static_cast<int32_t>(value) : INT32_MIN;
}

Pixel convert_read(Kind kind, Pixel texel) {
  // An undefined texel must keep its wildcards, which conversion would turn into plain numbers.
  if (kind == Kind::floating || texel == undefined) return texel;
  for (uint32_t& c : texel) {
    c = kind == Kind::signed_integer ? to_signed(value(c)) : to_unsigned(value(c));
  }
  return texel;
}

Pixel convert_written(Kind kind, Pixel pixel) {
  if (kind == Kind::floating) return pixel;
  for (uint32_t& c : pixel) {
    // Widening first keeps unsigned channels from 2^31 up positive. The double is exact, so only
    // the step to float rounds.
    const int64_t number = kind == Kind::signed_integer ? int64_t{static_cast<int32_t>(c)} : c;
    c = bits(static_cast<float>(static_cast<double>(number)));
  }
  return pixel;
}

std::byte* Image::address(int64_t x, int64_t y, int64_t z) const {
  return data + static_cast<size_t>(z * slice_pitch + y * row_pitch + 12 * x);
}

Pixel Image::texel(int64_t x, int64_t y, int64_t z) const {
  if (x < 0 || x >= size[0] || y < 0 || y >= size[1] || z < 0 || z >= size[2]) return border;
  Pixel pixel = {0, 0, 0, bits(1.0f)};
  std::memcpy(pixel.data(), address(x, y, z), 12);
  return pixel;
}

void Image::store(const Pixel& pixel, int64_t x, int64_t y, int64_t z) const {
  std::memcpy(address(x, y, z), pixel.data(), 12);
}

}  // namespace model
