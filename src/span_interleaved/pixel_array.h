// The output of an interleaved span read, and the rules that are this layout's own. Each of them
// shows in result bits, so none may be aligned with the transposed layout's.
#pragma once

#include "span/read.h"

namespace tritexel {
namespace {

struct PixelArray {
  using Layout = Interleaved;

  Float4* pixels;

  [[nodiscard]] Float16 load(size_t g) const { return tritexel::load<Float16>(pixels + 4 * g); }

  void store(size_t g, Float16 group) const {
    pixels[4 * g] = part<0>(group);
    pixels[4 * g + 1] = part<1>(group);
    pixels[4 * g + 2] = part<2>(group);
    pixels[4 * g + 3] = part<3>(group);
  }

  void clear(size_t groups) const { __builtin_memset(pixels, 0, groups * sizeof(Float16)); }

  // Nearest, step (1, 0): x is formed anew for every group, and the interior lasts while all four
  // lanes are left of the right edge. As x only grows, the search can start from the end.
  static UnitStepX unit_step_x(const Span<PixelArray>& span) { return x_from_sample_indices(span); }

  static size_t unit_step_interior(const UnitStepX& x, Float4 width, size_t limit) {
    while (limit > 0 && !all(x.after(limit - 1).now() < width)) --limit;
    return limit;
  }

  // Linear, step -1, clamp to edge: groups count in twos, and an odd one out is not walked if it
  // reaches column 0.
  static LastGroup last_group(const InteriorEnd& end) {
    const bool odd_one_at_edge = end.groups % 2 == 1 && end.spare_columns == 0;
    return end.leftwards && !end.bordered && odd_one_at_edge ? LastGroup::given_up
                                                             : LastGroup::as_planned;
  }

  // Fixed row, rightwards: whether a group whose x taps all coincide goes unblended.
  static bool fixed_row_skips_x(Address address, bool two_rows) {
    return address == Address::edge || two_rows;
  }

  // An x that is not finite makes every group an edge group of the fixed-row path.
  static constexpr bool fixed_row_needs_finite_x = false;
};

}  // namespace
}  // namespace tritexel
