// The loops that stream a walk's interior. Every texel that they touch is inside the image.
#pragma once

#include "span/span.h"
#include "texel/gather.h"
#include "texel/run.h"

namespace tritexel {
namespace {

struct Interior {
  size_t begin;
  size_t end;
  const char* texel;  // first tap of the first pixel
  ptrdiff_t stride;   // in bytes, from one pixel's taps to the next one's
  bool blend_x;
  bool blend_y;
  float weight_x;
  float weight_y;
};

// Stores `finish` of what `x_blend` makes of each group's first tap, blended with the row below if
// there is a y blend. Both rows go in one pass, which rounds the same as two.
template <class Output, class XBlend, class Finish>
void stream(const Span<Output>& span, const Interior& interior, XBlend x_blend, Finish finish) {
  const auto loop = [out = span.out, interior, finish](auto value_at) {
    for (size_t g = interior.begin; g < interior.end; ++g) {
      const auto pixels_walked = static_cast<ptrdiff_t>(4 * (g - interior.begin));
      out.store(g, finish(value_at(interior.texel + byte_offset(pixels_walked, interior.stride))));
    }
  };
  const ptrdiff_t down = byte_offset(1, span.image.row_pitch);
  const auto both_rows = [x_blend, down, weight = splat(interior.weight_y)](const char* top) {
    return lerp(x_blend(top), x_blend(top + down), weight);
  };
  if (interior.blend_y) return loop(both_rows);
  loop(x_blend);
}

// Steps of 1 and -1: a group is one run, which a leftward walk meets at its right-hand end.
template <bool leftwards, class Output>
void stream_runs(const Span<Output>& span, Interior interior) {
  using Layout = typename Output::Layout;
  if constexpr (leftwards) interior.texel -= 3 * texel_bytes;
  const auto finish = [alpha = Layout::run_alpha(span.image)](const Run& run) {
    return leftwards ? Layout::from_reversed_run(run, alpha) : Layout::from_run(run, alpha);
  };
  const auto blended = [weight = splat(interior.weight_x)](const char* first) {
    return blend_neighbours(first, weight);
  };
  const auto copied = [](const char* first) { return load_run(first); };
  if (interior.blend_x) return stream(span, interior, blended, finish);
  stream(span, interior, copied, finish);
}

// Each lane reads its own texel or pair. With an x blend, steps of 2 and -2 make that a run of
// eight texels. Without one, `texels` loads the four.
template <class Output, class LoadTexels>
void stream_lanes(const Span<Output>& span, const Interior& interior, LoadTexels texels) {
  using Layout = typename Output::Layout;
  const auto pairs = [stride = interior.stride,
                      weight = splat(interior.weight_x)](const char* first) {
    return blend_pairs(evenly_spaced(first, stride), weight);
  };
  const Float4 alpha = interior.blend_x ? Layout::run_alpha(span.image) : splat(1.0f);
  const auto finish = [alpha](Pixels colours) { return Layout::from_colours(colours, alpha); };
  if (interior.blend_x) return stream(span, interior, pairs, finish);
  stream(span, interior, texels, finish);
}

// Steps of 2 and -2: the texels between the lanes may be read, so each lane takes a single load.
template <bool leftwards, class Output>
void stream_by_twos(const Span<Output>& span, Interior interior) {
  constexpr ptrdiff_t stride = (leftwards ? -2 : 2) * texel_bytes;
  interior.stride = stride;
  stream_lanes(span, interior, [](const char* first) {
    return for_lanes([&](int k) {
      const bool rightmost = k == (leftwards ? 0 : 3);
      const char* texel = first + k * stride;
      return rightmost ? load_right_of_pair(texel - texel_bytes) : load_left_of_pair(texel);
    });
  });
}

// Any other step: nothing between the lanes is read.
template <class Output>
void stream_strided(const Span<Output>& span, const Interior& interior) {
  stream_lanes(span, interior, [stride = interior.stride](const char* first) {
    return gather_colours(evenly_spaced(first, stride));
  });
}

template <class Output>
void stream_row(const Span<Output>& span, const Interior& interior, int64_t step) {
  if (step == 1) return stream_runs<false>(span, interior);
  if (step == -1) return stream_runs<true>(span, interior);
  if (step == 2) return stream_by_twos<false>(span, interior);
  if (step == -2) return stream_by_twos<true>(span, interior);
  stream_strided(span, interior);
}

// The y blend of a row walk one of whose rows is the border, over what was stored for the other.
template <class Output>
void blend_with_border_row(const Span<Output>& span, const Interior& interior, bool border_on_top) {
  for (size_t g = interior.begin; g < interior.end; ++g) {
    const Float16 row = span.out.load(g);
    span.out.store(g, border_on_top ? lerp(Float16{}, row, interior.weight_y)
                                    : lerp(row, Float16{}, interior.weight_y));
  }
}

}  // namespace
}  // namespace tritexel
