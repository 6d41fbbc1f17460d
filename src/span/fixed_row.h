// The linear path for horizontal spans that cannot be walked: the rows and their weight are fixed,
// and only the x taps are worked out lane by lane.
#pragma once

#include "span/blocks.h"
#include "span/span.h"
#include "texel/gather.h"

namespace tritexel {
namespace {

// The x taps of a group that lies inside the image.
struct Columns {
  Scalars first;
  Scalars second;
  Float4 weight;
  unsigned centred;  // the lanes whose taps coincide
};

inline auto in_row(const char* row, const Scalars& columns) {
  return [row, &columns](int k) { return row + column_offset(columns.lane[k]); };
}

struct FixedRows {
  const char* top;
  ptrdiff_t to_bottom;
  float weight;  // 0 if there is only one row
  bool may_skip_x;

  template <class XBlend>
  [[nodiscard]] Pixels blend_y(XBlend x_blend) const {
    return weight == 0 ? x_blend(top) : lerp(x_blend(top), x_blend(top + to_bottom), weight);
  }

  [[nodiscard]] Pixels blend(const Columns& x) const {
    if (x.centred == 0) {
      return blend_y([&](const char* row) { return blend_pairs(in_row(row, x.first), x.weight); });
    }
    if (x.centred == 0b1111 && may_skip_x) {
      return blend_y([&](const char* row) { return gather_colours(in_row(row, x.first)); });
    }
    return blend_y([&](const char* row) {
      return lerp(gather_colours(in_row(row, x.first)), gather_colours(in_row(row, x.second)),
                  x.weight);
    });
  }
};

// Zeros (clamp to border only), edge groups, the interior, edge groups. Both rows are in the image.
template <Sampler sampler, class Output>
[[gnu::noinline]] void read_fixed_row(const Span<Output>& span, int32_t top_row, float weight) {
  using Layout = typename Output::Layout;
  const image_record& image = span.image;
  const Axis width = axis<0>(image);
  const Float4 half = pool::half(image);
  const bool rightwards = span.step[0] >= 0;
  const FixedRows rows = {texel_address(image, 0, top_row), byte_offset(1, image.row_pitch), weight,
                          rightwards && Output::fixed_row_skips_x(sampler.address, weight != 0)};
  Cursor<Output> at = {span};

  const auto outside_near_edge = [&] {
    return all(rightwards ? at.x() <= -half : width.size <= at.x() - half);
  };
  // The right edge is tested in integers, because floats cannot tell very far columns apart. A
  // position too large for them, or NaN, has a negative tap.
  const auto plan_interior = [&](Columns& plan) {
    const Taps x = taps_around_positive(at.x());
    plan = {bit_cast<Scalars>(x.first), bit_cast<Scalars>(x.second), x.weight,
            lane_bits(coincide(x))};
    return !any((at.x() < half) | x.first | (x.second > width.max_index));
  };
  const auto emit_edge_group = [&] {
    at.emit(read_edge_group<sampler, Layout>(image, at.x(), broadcast<1>(span.origin)));
  };

  if constexpr (sampler.address == Address::border) {
    while (at.more() && outside_near_edge()) at.emit(Float16{});
  }
  for (Columns x; at.more() && !plan_interior(x);) emit_edge_group();
  emit_in_blocks<Columns>(at, plan_interior, [&](const Columns& x) {
    return Layout::from_colours(rows.blend(x), splat(1.0f));
  });
  while (at.more()) emit_edge_group();
}

}  // namespace
}  // namespace tritexel
