// What every span read has: its arguments, its groups of four samples, and the per-group path.
//
// An `Output` is a layout's buffer. It loads and stores groups, names its `Layout`, and holds the
// few rules in which the layouts' results differ.
#pragma once

#include "lanes2d/reads.h"
#include "simd/rounding.h"
#include "simd/vectors.h"
#include "texel/pools.h"

namespace tritexel {
namespace {

template <class Output>
struct Span {
  const image_record& image;
  Float4 origin;  // x and y in lanes 0 and 1
  Float4 step;    // likewise
  Int4 start;     // in every lane
  size_t count;
  size_t groups;  // at least 1; the last may end in up to three padding pixels
  Output out;

  // Of the pixel at `offset`, in every lane. Sample indices wrap at 32 bits.
  [[nodiscard]] Int4 sample_index(size_t offset) const {
    return wrapping_add(start, splat(static_cast<int32_t>(offset)));
  }
  [[nodiscard]] Float4 sample_indices(size_t group) const {
    return to_float(wrapping_add(sample_index(4 * group), pool::lane_numbers(image)));
  }

  [[nodiscard]] Float4 position(size_t offset) const {
    return origin + step * to_float(sample_index(offset));
  }
  [[nodiscard]] Float4 x(Float4 t) const { return broadcast<0>(origin) + broadcast<0>(step) * t; }
  [[nodiscard]] Float4 y(Float4 t) const { return broadcast<1>(origin) + broadcast<1>(step) * t; }

  void fill(size_t first_group, size_t end_group, Float4 pixel) const {
    const Output to = out;
    const Float16 group = Output::Layout::from_pixels(join(pixel, pixel, pixel, pixel));
    for (size_t g = first_group; g < end_group; ++g) to.store(g, group);
  }
};

// Visits a span's groups in order. It keeps its own copy of the span, because for all the compiler
// knows a store to the output could change the original.
template <class Output>
struct Cursor {
  const Span<Output> span;
  size_t group = 0;
  Float4 t = span.sample_indices(0);
  const Float4 t_per_group = pool::four(span.image);

  [[nodiscard]] bool more() const { return group < span.groups; }
  [[nodiscard]] Float4 x() const { return span.x(t); }
  [[nodiscard]] Float4 y() const { return span.y(t); }

  void advance() {
    ++group;
    t += t_per_group;
  }
  void emit(Float16 value) {
    span.out.store(group, value);
    advance();
  }
};

// The four-lane read for the groups at which a fast path gives up: one copy, out of line.
template <Sampler sampler, class Layout>
[[gnu::noinline]] Float16 read_edge_group(const image_record& image, Float4 x, Float4 y) {
  return read4_2d<sampler, Layout>(image, x, y);
}

// Per-pixel sampling: every group is one four-lane read.
template <Sampler sampler, class Output>
[[gnu::noinline]] void read_per_group(const Span<Output>& span) {
  for (Cursor<Output> at = {span}; at.more();) {
    at.emit(read4_2d<sampler, typename Output::Layout>(at.span.image, at.x(), at.y()));
  }
}

// The precision guard of the whole-step paths. It fails in the lanes where adding a whole number
// as large as `index` might round `position` up into the next texel, and for NaN and infinities.
inline Int4 keeps_its_texel(const image_record& image, Float4 position, Int4 index) {
  const Int4 rounding = bit_cast<Int4>(to_float(index) * 0x1p-23f) & pool::magnitude_bits(image);
  return fraction(position) < broadcast<0>(pool::one(image)) - bit_cast<Float4>(rounding);
}

}  // namespace
}  // namespace tritexel
