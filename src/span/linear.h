// Span reads with linear filtering, unnormalized coordinates and clamp to edge or to border: the
// choice of path, made once for the whole span. Lanes 0 and 1 are the two axes throughout.
#pragma once

#include "span/fixed_row.h"
#include "span/general.h"
#include "span/span.h"
#include "span/walks.h"

namespace tritexel {
namespace {

inline constexpr unsigned y_lane = 0b10, both_lanes = 0b11;

// Whether the first and the last pixel asked for lie beyond the same side of the image. The padding
// pixels have no say.
template <class Output>
bool misses_image(const Span<Output>& span) {
  const Float4 half = pool::half(span.image);
  const Float4 first = span.position(0), last = span.position(span.count - 1);
  const Int4 outside = (max(first, last) <= -half) | (span.image.size <= min(first, last) - half);
  return (lane_bits(outside) & both_lanes) != 0;
}

// The axes on which every sample lies a whole number of texels from the origin.
template <class Output>
unsigned walkable_axes(const Span<Output>& span) {
  const unsigned whole = lane_bits(to_float(round_to_int(span.step)) == span.step) & both_lanes;
  if (whole == 0) return 0;
  const Float4 shifted = span.origin - pool::half(span.image);
  return whole & lane_bits(keeps_its_texel(span.image, shifted, span.sample_index(span.count - 1)));
}

template <int lane, class Output>
WalkAxis walk_axis(const Span<Output>& span, const Taps& origin) {
  const int64_t step = round_to_int(span.step)[lane];
  return {.first = origin.first[lane] + step * span.start[0],
          .step = step,
          .reach = origin.second[lane] - origin.first[lane],
          .max_index = span.image.max_index[lane],
          .weight = origin.weight[lane]};
}

// `origin` holds the taps of the origin, before any address mode.
template <Sampler sampler, class Output>
void read_whole_steps(const Span<Output>& span, const Taps& origin) {
  const WalkAxis x = walk_axis<0>(span, origin), y = walk_axis<1>(span, origin);
  if (x.step == 0 && y.step == 0) {
    return span.fill(0, span.groups, read_one_pixel<sampler>(span.image, span.origin));
  }
  const bool origin_fits = all((span.origin >= -0x1p31f) & (span.origin < 0x1p31f));
  if (!origin_fits || !x.fits(span.groups) || !y.fits(span.groups)) {
    return read_per_group<sampler>(span);
  }
  if (y.step == 0) return walk_row<sampler>(span, x, y);
  walk_diagonal<sampler>(span, x, y);
}

template <class Output>
bool has_fixed_rows(const Span<Output>& span, const Taps& origin) {
  const bool finite =
      all((abs(span.origin) < __builtin_inff()) & (abs(span.step) < __builtin_inff()));
  return span.step[1] == 0 && origin.first[1] >= 0 && origin.second[1] <= span.image.max_index[1] &&
         (finite || !Output::fixed_row_needs_finite_x);
}

template <Sampler sampler, class Output>
void read_linear_span(Span<Output> span) {
  if constexpr (sampler.address == Address::border) {
    if (misses_image(span)) return span.fill(0, span.groups, Float4{});
  } else {
    // Anything this far out reads the far edge. The clamp keeps the origin's taps within 32 bits.
    span.origin = min(span.origin, splat(0x1p30f));
  }

  const unsigned walkable = walkable_axes(span);
  const Taps origin = taps_around_any(span.origin);
  if (walkable == both_lanes) return read_whole_steps<sampler>(span, origin);
  if (walkable == y_lane && has_fixed_rows(span, origin)) {
    return read_fixed_row<sampler>(span, origin.first[1], origin.weight[1]);
  }
  read_general<sampler>(span);
}

}  // namespace
}  // namespace tritexel
