// A walk serves a span whose steps are whole texels: every pixel then has the same weights, and
// its taps follow from the first pixel's by integer arithmetic. This file is that arithmetic.
#pragma once

#include "simd/vectors.h"

namespace tritexel {
namespace {

// Groups [0, outside_end) lie wholly before the image and groups from edge_end on wholly beyond
// it. The interior has every tap inside; the groups on either side of it are edge groups.
struct Stretches {
  size_t outside_end;
  size_t interior_begin;
  size_t interior_end;
  size_t edge_end;
};

struct WalkAxis {
  int64_t first;  // tap of the span's pixel 0
  int64_t step;
  int64_t reach;  // from a first tap to the second: 0 or 1
  int64_t max_index;
  float weight;

  [[nodiscard]] int64_t tap(size_t pixel) const {
    return first + step * static_cast<int64_t>(pixel);
  }

  // Whether every tap of so many groups fits 32 bits. All that follows relies on it.
  [[nodiscard]] bool fits(size_t groups) const {
    const auto tap_fits = [&](int64_t at) { return at >= INT32_MIN && at + reach <= INT32_MAX; };
    return groups <= INT32_MAX / 4 && tap_fits(first) && tap_fits(tap(4 * groups - 1));
  }

  // The same taps as seen in a mirror if need be, so that they never descend.
  [[nodiscard]] WalkAxis ascending() const {
    return step >= 0 ? *this : WalkAxis{max_index - first - reach, -step, reach, max_index, weight};
  }

  // How many of the groups have lane 0's first tap below `bound`, on an ascending axis. Only a span
  // that really crosses the bound pays for a division, and both of its operands are below 2^32.
  [[nodiscard]] size_t groups_below(int64_t bound, size_t groups) const {
    if (first >= bound) return 0;
    if (tap(4 * groups - 4) < bound) return groups;
    return static_cast<uint32_t>(bound - first - 1) / static_cast<uint32_t>(step) / 4 + 1;
  }

  // As far as this axis alone decides. With an empty interior the ends may be out of order.
  [[nodiscard]] Stretches stretches(size_t groups) const {
    const WalkAxis up = ascending();
    const int64_t extent = 3 * up.step + reach;  // from a group's first tap to its last
    return {up.groups_below(-extent, groups), up.groups_below(0, groups),
            up.groups_below(max_index + 1 - extent, groups),
            up.groups_below(max_index + 1, groups)};
  }
};

inline Stretches in_order(Stretches plan) {
  plan.interior_end = max(plan.interior_end, plan.interior_begin);
  plan.edge_end = max(plan.edge_end, plan.interior_end);
  return plan;
}

// There is at most one edge group on either side.
inline Stretches plan_row_walk(const WalkAxis& x, size_t groups) {
  return in_order(x.stretches(groups));
}

// Outside the image, clamp to edge follows the nearest edge, so no two groups need be alike.
inline Stretches plan_diagonal_walk(const WalkAxis& x, const WalkAxis& y, size_t groups,
                                    bool bordered) {
  const Stretches a = x.stretches(groups), b = y.stretches(groups);
  Stretches plan = in_order(
      {bordered ? max(a.outside_end, b.outside_end) : 0, max(a.interior_begin, b.interior_begin),
       min(a.interior_end, b.interior_end), bordered ? max(a.edge_end, b.edge_end) : groups});
  // Both axes move, so the group after the first one to leave is wholly outside.
  if (bordered && x.step < 0) plan.edge_end = min(plan.edge_end, plan.interior_end + 1);
  return plan;
}

// How the interior of a row walk with step 1 or -1 and an x blend meets the far edge. The layouts
// differ on whether the groups there get the span's weights or their own.
struct InteriorEnd {
  bool bordered;
  bool leftwards;
  bool bottom_row_outside;
  size_t groups;          // in the interior, at least 1
  int64_t spare_columns;  // between its last tap and the edge
};

enum class LastGroup {
  as_planned,
  given_up,     // the last interior group becomes the edge group
  overhanging,  // the edge group, one tap of which is outside, is blended like the interior
};

}  // namespace
}  // namespace tritexel
