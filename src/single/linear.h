// One-coordinate reads with linear filtering. An axis whose taps coincide is not blended, and the
// texels of its second tap are not read.
#pragma once

#include "texel/addressing.h"
#include "texel/codec.h"
#include "texel/sampler.h"

namespace tritexel {
namespace {

// The texels around one coordinate: lane a of the taps belongs to axis a.
struct Footprint {
  const image_record& image;
  Taps taps;
  unsigned blended = ~lane_bits(coincide(taps));  // one bit for each axis
};

// How a row's x taps are fetched.
enum class Fetch { pair, singly, with_border };

// The footprint blended along `axis` and the axes below it, in the slice or row at `origin`.
template <int axis, Fetch fetch>
Float4 blend_axes(const Footprint& footprint, const char* origin) {
  const image_record& image = footprint.image;
  const Taps& taps = footprint.taps;
  const int32_t first_tap = to_scalars(taps.first).lane[axis];
  const Float4 weight = broadcast<axis>(taps.weight);
  if constexpr (axis == 0 && fetch == Fetch::pair) {
    const char* pair = origin + column_offset(first_tap);
    const Float4 colour = lerp(load_left_of_pair(pair), load_right_of_pair(pair), weight);
    return with_alpha(colour, pool::pixel_alpha(image));
  }
  const auto value_at = [&](int32_t index) {
    if (fetch == Fetch::with_border && index < 0) return Float4{};
    if constexpr (axis == 0) {
      return load_texel(origin + column_offset(index));
    } else {
      const uint64_t pitch = axis == 1 ? image.row_pitch : image.slice_pitch;
      return blend_axes<axis - 1, fetch>(footprint, origin + byte_offset(index, pitch));
    }
  };
  const Float4 first = value_at(first_tap);
  if ((footprint.blended >> axis & 1) == 0) return first;
  return lerp(first, value_at(taps.second[axis]), weight);
}

template <Address address, int axes>
Float4 filter(const Footprint& footprint, const char* origin) {
  constexpr unsigned lanes = (1 << axes) - 1;
  if (address == Address::border && (lane_bits(touch_border(footprint.taps)) & lanes) != 0) {
    return blend_axes<axes - 1, Fetch::with_border>(footprint, origin);
  }
  if (adjacent(footprint.taps)[0] != 0) [[likely]] {
    return blend_axes<axes - 1, Fetch::pair>(footprint, origin);
  }
  return blend_axes<axes - 1, Fetch::singly>(footprint, origin);
}

// The first texel of the image, or of the layer that `at` selects.
template <Geometry geometry>
const char* origin_of(const image_record& image, Float4 at) {
  return geometry == Geometry::array ? texel_address(image, 0, 0, layer_index(image, at))
                                     : texel_address(image, 0, 0);
}

template <Sampler sampler, Geometry geometry>
Float4 read_linear(const image_record& image, Float4 at) {
  constexpr unsigned lanes = sampled_lanes(geometry);
  constexpr int axes = geometry == Geometry::volume ? 3 : 2;
  const char* origin = origin_of<geometry>(image, at);
  const InnerTaps inner = inner_taps<sampler>(at, all_axes(image));
  if ((lane_bits(inner.found) & lanes) == lanes) [[likely]] {
    return blend_axes<axes - 1, Fetch::pair>({image, inner.taps, lanes}, origin);
  }
  Footprint footprint = {image, linear_taps<sampler>(at, all_axes(image))};
  if constexpr (sampler.address == Address::repeat && geometry == Geometry::flat) {
    // A 2D read whose x taps wrap blends y even between equal rows, which turns -0.0 into +0.0
    // and an infinity into NaN. The other geometries do not.
    if (footprint.taps.second[0] < footprint.taps.first[0]) footprint.blended |= 0b10;
  }
  return filter<sampler.address, axes>(footprint, origin);
}

// The 2D read for routines that need it only now and then: one copy, out of line.
template <Sampler sampler>
[[gnu::noinline]] Float4 read_one_pixel(const image_record& image, Float4 at) {
  return read_linear<sampler, Geometry::flat>(image, at);
}

// Clamp to border for 1D images and 1D image arrays, which must not blend in the border above or
// below their one row. A 1D image takes the first y tap as that row, an array ignores y.
template <Sampler sampler, Geometry geometry>
Float4 read_1d_with_border(const image_record& image, Float4 at) {
  const Taps taps = linear_taps<sampler>(at, all_axes(image));
  const int32_t row = geometry == Geometry::array ? 0 : taps.first[1];
  if (row < 0 || (taps.first[0] < 0 && taps.second[0] < 0)) return Float4{};
  const char* origin =
      geometry == Geometry::array ? origin_of<geometry>(image, at) : texel_address(image, 0, row);
  return filter<Address::border, 1>({image, taps}, origin);
}

}  // namespace
}  // namespace tritexel
