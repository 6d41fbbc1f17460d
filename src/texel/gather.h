// Fetching and blending the taps of four independent lanes.
#pragma once

#include "simd/vectors.h"
#include "texel/addressing.h"
#include "texel/codec.h"
#include "texel/layouts.h"

namespace tritexel {
namespace {

// ---- Loading: `address` is a function from a lane to its texel ----

template <class PixelOfLane>
Pixels for_lanes(PixelOfLane pixel) {
  return join(pixel(0), pixel(1), pixel(2), pixel(3));
}

template <class AddressOfLane>
Pixels gather_colours(AddressOfLane address) {
  return for_lanes([&](int k) { return load_colour(address(k)); });
}

// Pixel k is blended with lane k of `weight`.
inline Pixels lerp(Pixels first, Pixels second, Float4 weight) {
  return lerp(first, second, shuffle<0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3>(weight));
}

// The colour of each lane's texel, blended with that of its right-hand neighbour.
template <class AddressOfLane>
Pixels blend_pairs(AddressOfLane address, Float4 weight) {
  return lerp(for_lanes([&](int k) { return load_left_of_pair(address(k)); }),
              for_lanes([&](int k) { return load_right_of_pair(address(k)); }), weight);
}

inline auto evenly_spaced(const char* first, ptrdiff_t stride) {
  return [=](int k) { return first + byte_offset(k, stride); };
}

// ---- Addressing ----

// Four places in an image, as the sum of one term for each axis. They stay offsets until they are
// loaded, because no pointer may be formed to a border tap.
struct Places {
  size_t offset[4];
  Int4 border;  // negative where some index is

  [[nodiscard]] auto in(const void* texels) const {
    return [this, texels](int k) {
      return static_cast<const char*>(texels) + static_cast<ptrdiff_t>(offset[k]);
    };
  }
};

inline Places operator+(const Places& a, const Places& b) {
  const auto sum = [&](int k) { return a.offset[k] + b.offset[k]; };
  return {{sum(0), sum(1), sum(2), sum(3)}, a.border | b.border};
}

// Rows or slices. Only the low 32 bits of the pitch count, and the product is exact.
inline Places along(Int4 index, uint64_t pitch) {
  const auto offset = [lanes = to_scalars(index), pitch](int k) {
    return size_t{static_cast<uint32_t>(lanes.lane[k])} * static_cast<uint32_t>(pitch);
  };
  return {{offset(0), offset(1), offset(2), offset(3)}, index};
}

inline Places columns(Int4 index) {
  const auto offset = [lanes = to_scalars(index)](int k) {
    return static_cast<size_t>(column_offset(lanes.lane[k]));
  };
  return {{offset(0), offset(1), offset(2), offset(3)}, index};
}

inline Pixels gather_with_border(const void* texels, const Places& places) {
  const unsigned border = lane_bits(places.border);
  return for_lanes(
      [&](int k) { return (border >> k & 1) != 0 ? Float4{} : load_texel(places.in(texels)(k)); });
}

// ---- Filtering ----

template <Address address, class Layout>
Float16 gather_nearest(const void* texels, const Places& places) {
  if (address == Address::border && any(places.border)) {
    return Layout::from_pixels(gather_with_border(texels, places));
  }
  return Layout::from_colours(gather_colours(places.in(texels)), splat(1.0f));
}

// One axis of the linear filter, over whatever `value_at` makes of four indices. Without `blend`
// the second tap is not fetched.
template <class ValueAt>
auto blend_taps(const Taps& taps, bool blend, ValueAt value_at) {
  const auto first = value_at(taps.first);
  return blend ? lerp(first, value_at(taps.second), taps.weight) : first;
}

// The two filters below take care of x and leave the other axes to `across_rows`. That is given a
// function from the Places where four rows start to their x blends, and combines its results.
inline auto across_y(const Taps& y, bool blend_y, uint64_t row_pitch) {
  return [=](auto x_blend) {
    return blend_taps(y, blend_y, [&](Int4 j) { return x_blend(along(j, row_pitch)); });
  };
}

// Every tap lies inside the image, so alpha is 1.
template <class Layout, class AcrossRows>
Float16 filter_inside(const void* texels, const Taps& x, bool blend_x, AcrossRows across_rows) {
  const auto by_pairs = [&](const Places& rows) {
    return blend_pairs((rows + columns(x.first)).in(texels), x.weight);
  };
  const auto singly = [&](const Places& rows) {
    return blend_taps(x, blend_x,
                      [&](Int4 i) { return gather_colours((rows + columns(i)).in(texels)); });
  };
  return Layout::from_colours(all(adjacent(x)) ? across_rows(by_pairs) : across_rows(singly),
                              splat(1.0f));
}

// Border taps are blended as zeros, so alpha is the share of the weight that falls on the image.
template <class Layout, class AcrossRows>
Float16 filter_with_border(const void* texels, const Taps& x, bool blend_x,
                           AcrossRows across_rows) {
  return Layout::from_pixels(across_rows([&](const Places& rows) {
    return blend_taps(x, blend_x,
                      [&](Int4 i) { return gather_with_border(texels, rows + columns(i)); });
  }));
}

}  // namespace
}  // namespace tritexel
