// Span reads with nearest filtering and clamp to border. A step of (1, 0) stays on one row, so it
// needs few tests or none; every other step goes group by group.
#pragma once

#include "span/span.h"
#include "texel/run.h"

namespace tritexel {
namespace {

// The x of a unit-step span's current group. Which terms are in which half decides how it rounds.
struct UnitStepX {
  Float4 fixed;
  Float4 moving;
  Float4 per_group;

  [[nodiscard]] Float4 now() const { return fixed + moving; }
  [[nodiscard]] UnitStepX after(size_t groups) const {
    return {fixed, moving + per_group * static_cast<float>(static_cast<int32_t>(groups)),
            per_group};
  }
};

// Rounds as per-pixel sampling does.
template <class Output>
UnitStepX x_from_sample_indices(const Span<Output>& span) {
  return {broadcast<0>(span.origin), span.sample_indices(0), pool::four(span.image)};
}

// Copies the interior from group `first` on, and returns its length in groups. Columns are counted
// from the first pixel, whatever the later coordinates round to.
template <class Output>
size_t copy_interior(const Span<Output>& span, size_t first, const UnitStepX& x) {
  using Layout = typename Output::Layout;
  const image_record& image = span.image;
  // Floats cannot tell the columns of a very wide row apart, so integers set the limit. Beyond 2^24
  // even `size` may have been rounded up.
  const int32_t column = truncate(x.now())[0];
  const int32_t last = image.size[0] > 0x1p24f ? image.max_index[0] : truncate(image.size)[0] - 1;
  if (column < 0 || column > last) return 0;
  const size_t limit = min(span.groups - first, (static_cast<size_t>(last - column) + 1) / 4);
  const size_t length = Output::unit_step_interior(x, axis<0>(image).size, limit);

  const char* run = texel_address(image, column, truncate(span.origin)[1]);
  const Float4 alpha = Layout::run_alpha(image);
  const Output out = span.out;
#pragma unroll 2
  for (size_t g = first; g < first + length; ++g, run += run_bytes) {
    out.store(g, Layout::copy_run(run, alpha));
  }
  return length;
}

// Zeros, an edge group, the interior, an edge group, zeros; each may be missing. A normalized step
// of 1 is a whole image, so such a span has no interior.
template <Sampler sampler, class Output>
void read_unit_step_row(const Span<Output>& span) {
  const Float4 width = axis<0>(span.image).size;
  UnitStepX x = sampler.normalized ? x_from_sample_indices(span) : Output::unit_step_x(span);
  size_t g = 0;
  const auto read_group = [&] {
    return read_edge_group<sampler, typename Output::Layout>(span.image, x.now(),
                                                             broadcast<1>(span.origin));
  };
  const auto emit = [&](Float16 group) {
    span.out.store(g++, group);
    x = x.after(1);
  };

  while (g < span.groups && !any(x.now() >= 0)) emit(Float16{});
  if (g < span.groups && !all(x.now() >= 0)) emit(read_group());
  if constexpr (!sampler.normalized) {
    const size_t length = copy_interior(span, g, x);
    g += length;
    x = x.after(length);
  }
  if (g < span.groups && any(to_texel_units<sampler>(x.now(), width) < width)) emit(read_group());
  span.fill(g, span.groups, Float4{});
}

// The guard looks at the span's length alone, not at where it starts.
template <class Output>
bool has_unit_step(const Span<Output>& span) {
  if (span.step[1] != 0 || span.step[0] != pool::one(span.image)[0]) return false;
  return keeps_its_texel(span.image, span.origin, splat(static_cast<int32_t>(span.count - 1)))[0];
}

template <Sampler sampler, class Output>
void read_nearest_with_border(const Span<Output>& span) {
  if (!has_unit_step(span)) return read_per_group<sampler>(span);
  if (nearest_index<sampler>(span.origin, span.image.size)[1] < 0) {
    return span.out.clear(span.groups);
  }
  read_unit_step_row<sampler>(span);
}

}  // namespace
}  // namespace tritexel
