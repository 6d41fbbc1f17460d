// The linear path for any step. Unlike the four-lane read, it blends both axes of every group.
#pragma once

#include "span/blocks.h"
#include "span/span.h"
#include "texel/gather.h"

namespace tritexel {
namespace {

template <Sampler sampler, class Output>
class GeneralPath {
 public:
  explicit GeneralPath(const Span<Output>& span)
      : at_{span},
        x_axis_(axis<0>(span.image)),
        y_axis_(axis<1>(span.image)),
        texels_(texel_address(span.image, 0, 0)),
        pitch_(static_cast<uint32_t>(span.image.row_pitch)) {}

  // A line meets the image in one stretch, so with clamp to border the groups come in five:
  // outside, touching the border, inside, touching the border, outside. Clamp to edge has only the
  // third.
  void run() {
    if constexpr (bordered) {
      while (at_.more() && wholly_outside(taps())) at_.emit(Float16{});
      while (at_.more() && touches_border(taps())) emit_with_border();
    }
    do {
      emit_inner();
    } while (emit_clamped_or_centred());
    if constexpr (bordered) {
      while (at_.more() && !wholly_outside(taps())) emit_with_border();
      at_.span.fill(at_.group, at_.span.groups, Float4{});
    }
  }

 private:
  using Layout = typename Output::Layout;
  static constexpr bool bordered = sampler.address == Address::border;

  static bool touches_border(const Footprints& taps) { return bordered && taps.any_border(); }

  static bool wholly_outside(const Footprints& taps) {
    return all((taps.x.first & taps.x.second) | (taps.y.first & taps.y.second));
  }

  [[nodiscard]] Footprints taps() const {
    return {linear_taps<sampler>(at_.x(), x_axis_), linear_taps<sampler>(at_.y(), y_axis_)};
  }

  // The groups whose lanes each have a square of four different texels.
  void emit_inner() {
    struct Squares {
      Places corners;
      Float4 weight_x, weight_y;
    };
    const auto plan = [&](Squares& squares) {
      const auto [x, found_x] = inner_taps<sampler>(at_.x(), x_axis_);
      const auto [y, found_y] = inner_taps<sampler>(at_.y(), y_axis_);
      squares = {along(y.first, pitch_) + columns(x.first), x.weight, y.weight};
      return all(found_x & found_y);
    };
    emit_in_blocks<Squares>(at_, plan, [&](const Squares& squares) {
      const Pixels top = blend_pairs(squares.corners.in(texels_), squares.weight_x);
      const Pixels bottom = blend_pairs(squares.corners.in(texels_ + pitch_), squares.weight_x);
      return Layout::from_colours(lerp(top, bottom, squares.weight_y), splat(1.0f));
    });
  }

  // The other groups inside the image; returns whether there were any. It takes the first one even
  // if that looks like an inner group, so that the two kinds of stretch cannot both turn it down.
  bool emit_clamped_or_centred() {
    const size_t first = at_.group;
    const auto plan = [&](Footprints& around) {
      around = taps();
      if (touches_border(around)) return false;
      return at_.group == first || !all(adjacent(around.x) & adjacent(around.y));
    };
    emit_in_blocks<Footprints>(at_, plan, [&](const Footprints& around) {
      return filter_inside<Layout>(texels_, around.x, true, across_y(around.y, true, pitch_));
    });
    return at_.group != first;
  }

  void emit_with_border() {
    const Footprints around = taps();
    at_.emit(filter_with_border<Layout>(texels_, around.x, true, across_y(around.y, true, pitch_)));
  }

  Cursor<Output> at_;
  const Axis x_axis_, y_axis_;
  const char* const texels_;
  const uint32_t pitch_;
};

template <Sampler sampler, class Output>
[[gnu::noinline]] void read_general(const Span<Output>& span) {
  GeneralPath<sampler, Output>(span).run();
}

}  // namespace
}  // namespace tritexel
