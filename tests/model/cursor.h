// What the model's span paths share.
#pragma once

#include <algorithm>

#include "tests/model/span.h"

namespace model {

// A span being read. It stands at the first group that has no pixels yet.
struct Cursor {
  const Image& image;
  Sampler sampler;
  Layout layout;
  Span span;
  Lanes index = first_indices(span.start);
  SpanResult result = {};

  static Lanes first_indices(int32_t start);

  [[nodiscard]] size_t group() const { return result.route.size(); }
  [[nodiscard]] size_t left() const { return span.groups() - group(); }
  [[nodiscard]] bool more() const { return left() > 0; }
  [[nodiscard]] bool bordered() const { return sampler.address() == Address::border; }
  [[nodiscard]] Lanes coordinates(int axis) const;

  // Each of these finishes one group.
  void put(char letter, const Group& pixels);
  void repeat(char letter, const Pixel& pixel) { put(letter, {pixel, pixel, pixel, pixel}); }
  void clear() { repeat('0', border); }
  void sample() { put('s', read4(image, sampler, coordinates(0), coordinates(1))); }
};

void read_per_group(Cursor& at);
void read_nearest_border(Cursor& at);
void read_linear(Cursor& at);
void walk(Cursor& at);

template <class Test>
bool all(const Lanes& lanes, Test test) {
  return std::all_of(lanes.begin(), lanes.end(), test);
}

template <class Test>
bool any(const Lanes& lanes, Test test) {
  return std::any_of(lanes.begin(), lanes.end(), test);
}

}  // namespace model
