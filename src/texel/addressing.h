// From coordinates to texel indices. Everything is lane-wise: in a one-coordinate read the lanes
// are the axes, and in the other reads they are four samples on one axis.
//
// With any address mode but none, every coordinate, NaN included, yields indices that are inside
// the image or, with clamp to border alone, negative to mark the border. That holds for up to
// 2^24 texels on each axis, and as many layers.
#pragma once

#include "simd/rounding.h"
#include "simd/vectors.h"
#include "texel/pools.h"
#include "texel/sampler.h"

namespace tritexel {
namespace {

struct Axis {
  Float4 size;
  Int4 max_index;
};

inline Axis all_axes(const image_record& image) { return {image.size, image.max_index}; }

template <int lane>
Axis axis(const image_record& image) {
  return {broadcast<lane>(image.size), broadcast<lane>(image.max_index)};
}

// Both folds lie in [0, 1]. Their outer max and min only replace the NaN of a coordinate that is
// not finite. The repeat fold rounds up to 1 for a tiny negative coordinate.
inline Float4 repeat_fold(Float4 coordinate) { return max(fraction(coordinate), Float4{}); }

inline Float4 mirror_fold(Float4 coordinate) {
  const Float4 periods = rint(coordinate * 0.5f);
  return min(abs(coordinate - (periods + periods)), splat(1.0f));
}

template <Sampler sampler>
Float4 scaled(Float4 coordinate, Float4 size) {
  return sampler.normalized ? coordinate * size : coordinate;
}

// In [0, size], except with address modes none and clamp to border.
template <Sampler sampler>
Float4 to_texel_units(Float4 coordinate, Float4 size) {
  if constexpr (sampler.address == Address::repeat) return repeat_fold(coordinate) * size;
  if constexpr (sampler.address == Address::mirrored_repeat) return mirror_fold(coordinate) * size;
  if constexpr (sampler.address == Address::edge) {
    return sampler.normalized ? clamp(coordinate, splat(1.0f)) * size : clamp(coordinate, size);
  }
  return scaled<sampler>(coordinate, size);
}

// ---- Nearest filtering ----

template <Sampler sampler>
Int4 nearest_index(Float4 coordinate, Float4 size) {
  const Float4 at = to_texel_units<sampler>(coordinate, size);
  if constexpr (sampler.address == Address::none) return truncate(min(at, size - 1.0f));
  // NaN fails both comparisons, but truncates to a negative number.
  if constexpr (sampler.address == Address::border) return truncate(at) | (at < 0) | (at >= size);
  if constexpr (sampler.address == Address::repeat) return truncate(at) & (at != size);
  return wrapping_add(truncate(at), at >= size);
}

// ---- Linear filtering ----

// The two texels that linear filtering blends along one axis, for each lane.
struct Taps {
  Int4 first;
  Int4 second;    // equals `first` on a texel centre
  Float4 weight;  // of `second`; fix-ups at the edges leave it unchanged
};

inline Int4 coincide(const Taps& taps) { return taps.first == taps.second; }
inline Int4 adjacent(const Taps& taps) { return taps.second == wrapping_add(taps.first, splat(1)); }
inline Int4 touch_border(const Taps& taps) { return taps.first | taps.second; }

inline Taps taps_from(Float4 shifted, Floor below) {
  return {below.index, wrapping_subtract(below.index, shifted != below.whole),
          shifted - below.whole};
}

// For a position known to lie below 2^31 in magnitude.
inline Taps taps_around(Float4 position) {
  const Float4 shifted = position - 0.5f;
  return taps_from(shifted, small_floor(shifted));
}

// For a position from 0.5 up to 2^31, where the floor is a truncation. Below that the weight is not
// positive; above it, and for NaN, the first tap is negative.
inline Taps taps_around_positive(Float4 position) {
  const Float4 shifted = position - 0.5f;
  return taps_from(shifted, {to_float(truncate(shifted)), truncate(shifted)});
}

// For any position. From 2^31 on both taps are INT32_MIN; those of NaN are negative and differ.
inline Taps taps_around_any(Float4 position) {
  const Float4 shifted = position - 0.5f;
  const Float4 whole = floor(shifted);
  return taps_from(shifted, {whole, truncate(whole)});
}

inline Int4 mask_border(Int4 index, Int4 max_index) { return index | (index > max_index); }

// Applies the address mode to taps that have left the image. Repeat expects none further out than
// -1 or max_index + 1. Past 2^23 texels size - 0.5 can round up to size, so the first tap needs
// both bounds.
template <Address address>
Taps fix_up(const Taps& taps, Int4 max_index) {
  const auto [first, second, weight] = taps;
  if constexpr (address == Address::none) return taps;
  if constexpr (address == Address::border) {
    return {mask_border(first, max_index), mask_border(second, max_index), weight};
  }
  if constexpr (address == Address::repeat) {
    return {select(first < 0, max_index, first) & (first <= max_index),
            second & (second <= max_index), weight};
  }
  return {clamp(first, max_index), min(second, max_index), weight};
}

template <Sampler sampler>
Taps linear_taps(Float4 coordinate, Axis axis) {
  const Float4 at = to_texel_units<sampler>(coordinate, axis.size);
  const Taps taps = sampler.address == Address::border ? taps_around_any(at) : taps_around(at);
  return fix_up<sampler.address>(taps, axis.max_index);
}

// The usual case, in which no address mode has anything to fix: the position lies strictly between
// the centres of two texels of the image. Finding that out costs half as much as `linear_taps`.
struct InnerTaps {
  Taps taps;  // as `linear_taps` gives them, in the lanes where `found` is set
  Int4 found;
};

template <Sampler sampler>
InnerTaps inner_taps(Float4 coordinate, Axis axis) {
  // The clamp of clamp to edge moves no position that is found.
  const auto [first, second, weight] = taps_around_positive(
      sampler.address == Address::edge ? scaled<sampler>(coordinate, axis.size)
                                       : to_texel_units<sampler>(coordinate, axis.size));
  const Int4 below_last = sampler.address == Address::none ? splat(-1) : first < axis.max_index;
  return {{first, first + 1, weight}, (weight > 0) & below_last & ~first};
}

// ---- Image arrays ----

// The layer that lane 2 selects: the nearest one there is, or the last for NaN.
inline int32_t layer_index(const image_record& image, Float4 coordinate) {
  const Float4 layer =
      has_sse41 ? rint(coordinate) : thresholded_rint(coordinate, pool::whole_threshold(image));
  return truncate(clamp(layer, image.size - 1.0f))[2];
}

}  // namespace
}  // namespace tritexel
