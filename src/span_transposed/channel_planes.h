// The output of a transposed span read, and the rules that are this layout's own. Each of them
// shows in result bits, so none may be aligned with the interleaved layout's.
#pragma once

#include "span/read.h"
#include "span_transposed/pattern_fill.h"

namespace tritexel {
namespace {

struct ChannelPlanes {
  using Layout = Transposed;

  ChannelPlanes(void* x, void* y, void* z, void* alpha)
      : planes{static_cast<Float4*>(x), static_cast<Float4*>(y), static_cast<Float4*>(z),
               static_cast<Float4*>(alpha)} {}

  Float4* planes[4];

  [[nodiscard]] Float16 load(size_t g) const {
    return join(planes[0][g], planes[1][g], planes[2][g], planes[3][g]);
  }

  void store(size_t g, Float16 group) const {
    planes[0][g] = part<0>(group);
    planes[1][g] = part<1>(group);
    planes[2][g] = part<2>(group);
    planes[3][g] = part<3>(group);
  }

  void clear(size_t groups) const {
    const float border_alpha = 0.0f;
    for (int c = 0; c < 3; ++c) __builtin_memset(planes[c], 0, groups * sizeof(Float4));
    fill_with_pattern(planes[3], &border_alpha, groups * sizeof(Float4));
  }

  // Nearest, step (1, 0): x is formed once and then added to, and the interior is sized in one go,
  // so that lane 0 of its last group is at least 3.5 left of the right edge.
  static UnitStepX unit_step_x(const Span<ChannelPlanes>& span) {
    return {Float4{}, x_from_sample_indices(span).now(), splat(4.0f)};
  }

  static size_t unit_step_interior(const UnitStepX& x, Float4 width, size_t limit) {
    return min(limit, max(truncate((width + 0.5f - x.now()) * 0.25f), Int4{})[0]);
  }

  // Linear, step 1 or -1: a group that overhangs the far edge by one tap is still walked, unless
  // the bottom row is the border. Leftwards, it must also follow an even number of groups.
  static LastGroup last_group(const InteriorEnd& end) {
    const bool in_turn = !end.leftwards || end.groups % 2 == 0;
    return end.spare_columns == 3 && in_turn && !end.bottom_row_outside ? LastGroup::overhanging
                                                                        : LastGroup::as_planned;
  }

  // Fixed row, rightwards: whether a group whose x taps all coincide goes unblended.
  static bool fixed_row_skips_x(Address address, bool /*two_rows*/) {
    return address == Address::edge;
  }

  // An x that is not finite sends the span to the general path.
  static constexpr bool fixed_row_needs_finite_x = true;
};

}  // namespace
}  // namespace tritexel
