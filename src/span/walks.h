// Row walks and diagonal walks, in every direction: a plan, carried out.
#pragma once

#include "single/linear.h"
#include "span/span.h"
#include "span/walk_loops.h"
#include "span/walk_plan.h"

namespace tritexel {
namespace {

// Groups wholly to one side of the image all take the value of their first pixel.
template <Sampler sampler, class Output>
void fill_constant_run(const Span<Output>& span, size_t begin, size_t end) {
  // An empty run may begin at the span's end, where there is no pixel to take the value from.
  if (begin == end) return;
  span.fill(begin, end,
            sampler.address == Address::border
                ? Float4{}
                : read_one_pixel<sampler>(span.image, span.position(4 * begin)));
}

// Each group's sample indices come from its own number, not from the group before, so the
// stretches on either side of the interior can be read separately and in any order.
template <Sampler sampler, class Output>
void read_edge_groups(const Span<Output>& span, size_t begin, size_t end) {
  for (size_t g = begin; g < end; ++g) {
    const Float4 t = span.sample_indices(g);
    span.out.store(
        g, read_edge_group<sampler, typename Output::Layout>(span.image, span.x(t), span.y(t)));
  }
}

// Covers every group but the interior, provided the plan's bounds ascend. With 10 groups and
// bounds 2, 3, 7, 8, groups 0-1 and 8-9 are filled, and 2 and 7 are read as edge groups.
template <Sampler sampler, class Output>
void read_around_interior(const Span<Output>& span, const Stretches& plan) {
  fill_constant_run<sampler>(span, 0, plan.outside_end);
  read_edge_groups<sampler>(span, plan.outside_end, plan.interior_begin);
  read_edge_groups<sampler>(span, plan.interior_end, plan.edge_end);
  fill_constant_run<sampler>(span, plan.edge_end, span.groups);
}

// The plan's first interior group must lie inside the image.
inline Interior interior_of(const image_record& image, const Stretches& plan, const WalkAxis& x,
                            const WalkAxis& y) {
  // Narrowing the taps below to 32 bits loses nothing, because the walks start only after `fits`
  // has passed on both axes.
  const size_t pixel = 4 * plan.interior_begin;
  const auto narrow = [](int64_t value) { return static_cast<int32_t>(value); };
  return {.begin = plan.interior_begin,
          .end = plan.interior_end,
          .texel = texel_address(image, narrow(x.tap(pixel)), narrow(y.tap(pixel))),
          .stride = column_offset(narrow(x.step)) + byte_offset(narrow(y.step), image.row_pitch),
          .blend_x = x.reach != 0,
          .blend_y = y.reach != 0,
          .weight_x = x.weight,
          .weight_y = y.weight};
}

template <Sampler sampler, class Output>
void walk_diagonal(const Span<Output>& span, const WalkAxis& x, const WalkAxis& y) {
  const Stretches plan = plan_diagonal_walk(x, y, span.groups, sampler.address == Address::border);
  read_around_interior<sampler>(span, plan);
  // With an empty interior, `interior_begin` may name a group outside the image or past the span,
  // so no address may be formed from it.
  if (plan.interior_begin < plan.interior_end) {
    stream_strided(span, interior_of(span.image, plan, x, y));
  }
}

// The rows of a row walk, in every lane, after the address mode.
template <Address address>
Taps walked_rows(const WalkAxis& y) {
  const Int4 first = splat(static_cast<int32_t>(y.first));
  const Int4 last_row = splat(static_cast<int32_t>(y.max_index));
  const Taps rows =
      fix_up<address>({first, first + static_cast<int32_t>(y.reach), splat(y.weight)}, last_row);
  // Unlike a clamped coordinate, a walk can be any distance above the image.
  if constexpr (address == Address::edge) {
    return {rows.first, max(rows.second, Int4{}), rows.weight};
  }
  return rows;
}

// A row may be the border, and so may both: the whole-span reject lets a y just above -0.5 pass
// whose only row, after rounding, is -1.
template <class Output>
void stream_row_interior(const Span<Output>& span, const Stretches& plan, const WalkAxis& x,
                         const Taps& rows) {
  const int32_t top = rows.first[0], bottom = rows.second[0];
  if (top < 0 && bottom < 0) return span.fill(plan.interior_begin, plan.interior_end, Float4{});

  // With one border row, only the other is streamed: a reach of 0 turns the y blend off in the
  // loops, while the weight stays in `interior` for the second pass over the stored groups.
  const bool border_row = top < 0 || bottom < 0;
  const WalkAxis y = {.first = top < 0 ? bottom : top,
                      .step = 0,
                      .reach = border_row ? 0 : bottom - top,
                      .max_index = span.image.max_index[1],
                      .weight = rows.weight[0]};
  const Interior interior = interior_of(span.image, plan, x, y);
  stream_row(span, interior, x.step);
  if (border_row) blend_with_border_row(span, interior, top < 0);
}

// Unlike an edge group, this one takes the walk's weights and rows instead of deriving them from
// its own coordinates. Going right from column 8 with a last column of 11, the second taps are 9
// to 12, and only 12 is outside.
template <Sampler sampler, class Output>
void blend_overhanging_group(const Span<Output>& span, size_t group, const WalkAxis& x,
                             const Taps& rows) {
  const Int4 first =
      static_cast<int32_t>(x.tap(4 * group)) + static_cast<int32_t>(x.step) * Int4{0, 1, 2, 3};
  const Taps columns =
      fix_up<sampler.address>({first, first + 1, splat(x.weight)}, axis<0>(span.image).max_index);
  span.out.store(group, filter_with_border<typename Output::Layout>(
                            span.image.data, columns, true,
                            across_y(rows, !all(coincide(rows)), span.image.row_pitch)));
}

// Needs a non-empty interior. The mirrored axis lets one formula serve both directions: with a
// reach of 1, the tap of the pixel after the interior is also the interior's last tap. From column
// 0 rightwards with a last column of 9, two groups fit, their last tap is 8, and one column is
// spare.
template <Sampler sampler, class Output>
LastGroup last_group(const Stretches& plan, const WalkAxis& x, const Taps& rows) {
  const WalkAxis up = x.ascending();
  if (up.step != 1 || x.reach == 0) return LastGroup::as_planned;
  return Output::last_group({.bordered = sampler.address == Address::border,
                             .leftwards = x.step < 0,
                             .bottom_row_outside = rows.second[0] < 0,
                             .groups = plan.interior_end - plan.interior_begin,
                             .spare_columns = x.max_index - up.tap(4 * plan.interior_end)});
}

template <Sampler sampler, class Output>
void walk_row(const Span<Output>& span, const WalkAxis& x, const WalkAxis& y) {
  Stretches plan = plan_row_walk(x, span.groups);
  if (plan.interior_begin < plan.interior_end) {
    const Taps rows = walked_rows<sampler.address>(y);
    const LastGroup last = last_group<sampler, Output>(plan, x, rows);
    if (last == LastGroup::given_up) {
      // The old end must be saved before it is lowered. The group after it, until now the edge
      // group, joins the constant run: its taps start at columns -1 and 0, which both clamp to
      // column 0.
      plan.edge_end = plan.interior_end;
      --plan.interior_end;
    }
    stream_row_interior(span, plan, x, rows);
    // The span may end exactly with the interior, and then there is no further group to store.
    // Otherwise the increment takes the group out of the edge stretch, so that it is not read
    // again below.
    if (last == LastGroup::overhanging && plan.interior_end < span.groups) {
      blend_overhanging_group<sampler>(span, plan.interior_end++, x, rows);
    }
  }
  // This comes last because both outcomes above move the plan's bounds. It also serves a span
  // without an interior, whose groups are then all edge groups or constant runs.
  read_around_interior<sampler>(span, plan);
}

}  // namespace
}  // namespace tritexel
