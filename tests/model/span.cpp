/*
 * Picks the path for a span by its sampler and advances the cursor that the paths share.
 * Coordinates are formed from the origin, the step and four running indices, and storing a group
 * also adds its route letter and moves those indices on, so the three stay in step.
 */
#include "tests/model/cursor.h"

namespace model {

Lanes Cursor::first_indices(int32_t start) {
  Lanes indices;
  for (int k = 0; k < 4; ++k) {
    // The sum is made in 64 bits and narrowed, so an index past INT32_MAX wraps without signed
    // overflow.
    indices[k] = static_cast<float>(static_cast<int32_t>(int64_t{start} + k));
  }
  return indices;
}

Lanes Cursor::coordinates(int axis) const {
  Lanes lanes;
  // Formed anew from the index each time, so rounding does not build up from group to group.
  for (int k = 0; k < 4; ++k) lanes[k] = span.origin[axis] + span.step[axis] * index[k];
  return lanes;
}

void Cursor::put(char letter, const Group& pixels) {
  result.pixels.insert(result.pixels.end(), pixels.begin(), pixels.end());
  result.route += letter;
  for (float& t : index) t += 4.0f;
}

void read_per_group(Cursor& at) {
  at.result.path = "per group";
  while (at.more()) at.sample();
}

SpanResult read_span(const Image& image, Sampler sampler, Layout layout, const Span& span) {
  Cursor at{image, sampler, layout, span};
  if (sampler == nearest_border || sampler == normalized_nearest_border) {
    read_nearest_border(at);
  } else if (sampler == linear_border || sampler == linear_edge) {
    read_linear(at);
  } else {
    read_per_group(at);
  }
  return at.result;
}

SpanResult sample_each_group(const Image& image, Sampler sampler, const Span& span) {
  Cursor at{image, sampler, Layout::interleaved, span};
  read_per_group(at);
  return at.result;
}

}  // namespace model
