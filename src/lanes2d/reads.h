// Four- and eight-lane reads of 2D images. Lanes that step evenly along one row, or one pair of
// rows, are served from contiguous runs, and all others by a gather.
#pragma once

#include "texel/addressing.h"
#include "texel/gather.h"
#include "texel/layouts.h"
#include "texel/run.h"

namespace tritexel {
namespace {

// Set in the lanes that hold lane 0's index plus their own offset.
inline Int4 follows_lane_0(Int4 index, Int4 offsets = {}) {
  return index == wrapping_add(broadcast<0>(index), offsets);
}

template <Sampler sampler, class Layout>
Float16 read4_nearest(const image_record& image, Float4 at_x, Float4 at_y) {
  const Int4 x = nearest_index<sampler>(at_x, axis<0>(image).size);
  const Int4 y = nearest_index<sampler>(at_y, axis<1>(image).size);
  const bool inside = sampler.address != Address::border || !any(x | y);
  const auto [row] = to_scalars(y);  // the gather needs them there anyway
  const bool one_row = row[0] == row[3] && row[0] == row[2] && row[0] == row[1];
  if (inside && one_row && all(follows_lane_0(x, Int4{0, 1, 2, 3}))) {
    return Layout::copy_run(texel_address(image, x[0], y[0]), Layout::run_alpha(image));
  }
  return gather_nearest<sampler.address, Layout>(image.data,
                                                 along(y, image.row_pitch) + columns(x));
}

// The texels around four coordinates. An axis is blended in all lanes or, if the taps of every
// lane coincide on it, in none.
struct Footprints {
  Taps x;
  Taps y;

  [[nodiscard]] bool blend_x() const { return !all(coincide(x)); }
  [[nodiscard]] bool blend_y() const { return !all(coincide(y)); }
  [[nodiscard]] bool any_border() const { return any(touch_border(x) | touch_border(y)); }
};

// For lanes that share their rows: blends along y what `run_at` makes of lane 0's first tap in
// each. With repeat, the second row may be row 0.
template <class RunAt>
auto blend_runs(const image_record& image, const Footprints& taps, RunAt run_at) {
  return blend_taps(taps.y, taps.blend_y(), [&](Int4 rows) {
    return run_at(texel_address(image, taps.x.first[0], rows[0]));
  });
}

// Runs of four or five texels.
template <class Layout>
Float16 filter_unit_stride(const image_record& image, const Footprints& taps) {
  const auto run_of_5 = [&](const char* first) { return blend_neighbours(first, taps.x.weight); };
  const Run run =
      taps.blend_x() ? blend_runs(image, taps, run_of_5) : blend_runs(image, taps, load_run);
  return Layout::from_run(run, Layout::run_alpha(image));
}

// Runs of eight texels.
template <class Layout>
Float16 filter_double_stride(const image_record& image, const Footprints& taps) {
  const Pixels colours = blend_runs(image, taps, [&](const char* first) {
    return blend_pairs(evenly_spaced(first, 2 * texel_bytes), taps.x.weight);
  });
  return Layout::from_colours(colours, Layout::run_alpha(image));
}

template <class Layout>
Float16 filter_runs_or_gather(const image_record& image, const Footprints& taps) {
  const auto& [x, y] = taps;
  if (all(follows_lane_0(y.first) & follows_lane_0(y.second))) {
    const Int4 lanes = pool::lane_numbers(image);
    if (all(follows_lane_0(x.first, lanes) & follows_lane_0(x.second, lanes))) {
      return filter_unit_stride<Layout>(image, taps);
    }
    if (all(follows_lane_0(x.first, lanes + lanes) & adjacent(x))) {
      return filter_double_stride<Layout>(image, taps);
    }
  }
  return filter_inside<Layout>(image.data, x, taps.blend_x(),
                               across_y(y, taps.blend_y(), image.row_pitch));
}

// For any coordinates. `read4_linear` is the short cut for inner ones, with the same results.
template <Sampler sampler, class Layout>
[[gnu::noinline]] Float16 read4_linear_anywhere(const image_record& image, Float4 at_x,
                                                Float4 at_y) {
  const Footprints taps = {linear_taps<sampler>(at_x, axis<0>(image)),
                           linear_taps<sampler>(at_y, axis<1>(image))};
  if (sampler.address == Address::border && taps.any_border()) {
    return filter_with_border<Layout>(image.data, taps.x, taps.blend_x(),
                                      across_y(taps.y, taps.blend_y(), image.row_pitch));
  }
  return filter_runs_or_gather<Layout>(image, taps);
}

template <Sampler sampler, class Layout>
Float16 read4_linear(const image_record& image, Float4 at_x, Float4 at_y) {
  const InnerTaps x = inner_taps<sampler>(at_x, axis<0>(image));
  const InnerTaps y = inner_taps<sampler>(at_y, axis<1>(image));
  if (!all(x.found & y.found)) return read4_linear_anywhere<sampler, Layout>(image, at_x, at_y);
  return filter_runs_or_gather<Layout>(image, {x.taps, y.taps});
}

template <Sampler sampler, class Layout>
Float16 read4_2d(const image_record& image, Float4 x, Float4 y) {
  if constexpr (sampler.linear) {
    return read4_linear<sampler, Layout>(image, x, y);
  } else {
    return read4_nearest<sampler, Layout>(image, x, y);
  }
}

// Each half chooses its own path and its own blends.
template <Sampler sampler, class Layout>
tritexel_eight_pixels read8_2d(const image_record& image, Float8 x, Float8 y) {
  return Layout::eight_lanes(read4_2d<sampler, Layout>(image, part<0>(x), part<0>(y)),
                             read4_2d<sampler, Layout>(image, part<1>(x), part<1>(y)));
}

}  // namespace
}  // namespace tritexel
