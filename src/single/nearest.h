// One-coordinate reads that return one texel: nearest filtering, and integer coordinates.
#pragma once

#include "texel/addressing.h"
#include "texel/codec.h"
#include "texel/sampler.h"

namespace tritexel {
namespace {

// With clamp to border, a negative index in a sampled lane stands for the border: -1 in x sets bit
// 0 of the sign mask, and a zero pixel returns before any address is formed. Other modes use the
// index unchecked, so it must already lie inside the image.
template <Address address, Geometry geometry, class Pixel>
Pixel read_texel(const image_record& image, Int4 index) {
  if (address == Address::border && (lane_bits(index) & sampled_lanes(geometry)) != 0) return {};
  const char* texel = geometry == Geometry::flat
                          ? texel_address(image, index[0], index[1])
                          : texel_address(image, index[0], index[1], index[2]);
  return convert_for_read<Pixel>(load_texel(texel));
}

template <Sampler sampler, Geometry geometry, class Pixel>
Pixel read_nearest(const image_record& image, Float4 at) {
  Int4 index = nearest_index<sampler>(at, image.size);
  // Replaces what `nearest_index` made of lane 2, which is no coordinate in an array.
  if constexpr (geometry == Geometry::array) index[2] = layer_index(image, at);
  return read_texel<sampler.address, geometry, Pixel>(image, index);
}

// Address mode none bounds the layer by `max_index` alone; the others go through `size` first.
template <Address address>
int32_t integer_layer_index(const image_record& image, Int4 at) {
  // The final clamp holds in every mode: with a `max_index` of 5, layer 9 becomes 5 and -3 becomes
  // 0.
  if constexpr (address != Address::none) at[2] = layer_index(image, to_float(at));
  return clamp(at, image.max_index)[2];
}

template <Address address, Geometry geometry, class Pixel>
Pixel read_at_integers(const image_record& image, Int4 at) {
  Int4 index = at;
  if constexpr (address == Address::border) index = mask_border(at, image.max_index);
  if constexpr (address == Address::edge) index = clamp(at, image.max_index);
  // Comes last and starts from `at`, so the border mask cannot turn an out-of-range layer into a
  // zero pixel.
  if constexpr (geometry == Geometry::array) index[2] = integer_layer_index<address>(image, at);
  return read_texel<address, geometry, Pixel>(image, index);
}

}  // namespace
}  // namespace tritexel
