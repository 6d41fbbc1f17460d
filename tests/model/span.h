// Span reads, path by path and one group of four pixels at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/model/sampling.h"

namespace model {

struct Span {
  std::array<float, 2> origin;
  std::array<float, 2> step;
  int32_t start;
  size_t count;

  [[nodiscard]] size_t groups() const { return (count + 3) / 4; }
};

struct SpanResult {
  std::vector<Pixel> pixels;  // padding included
  std::string_view path;

  // One letter for each group:
  //   s  sampled by the four-lane read    i  interior, straight from the texels
  //   0  zero run                         o  interior, with one tap hanging over the edge
  //   c  constant run                     g  blended on both axes by the general path
  std::string route;
};

SpanResult read_span(const Image& image, Sampler sampler, Layout layout, const Span& span);

// What the four-lane read gives at each group's coordinates: no fast path at all.
SpanResult sample_each_group(const Image& image, Sampler sampler, const Span& span);

}  // namespace model
