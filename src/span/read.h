// The way into every span read: four samplers have fast paths, and twelve go group by group.
#pragma once

#include "span/linear.h"
#include "span/nearest.h"
#include "span/span.h"

namespace tritexel {
namespace {

template <Sampler sampler, class Output>
int read_array(const image_record* image, Float2 origin, Float2 step, int32_t start, size_t count,
               Output out) {
  const size_t groups = (count + 3) / 4;
  if (groups == 0) return 0;  // not even the record is read
  const Span<Output> span = {*image, widen(origin), widen(step), splat(start), count, groups, out};

  constexpr bool clamps = sampler.address == Address::edge || sampler.address == Address::border;
  if constexpr (!sampler.linear && sampler.address == Address::border) {
    read_nearest_with_border<sampler>(span);
  } else if constexpr (sampler.linear && !sampler.normalized && clamps) {
    read_linear_span<sampler>(span);
  } else {
    read_per_group<sampler>(span);
  }
  return 0;
}

}  // namespace
}  // namespace tritexel
