// The path choice of unnormalized linear spans, and the paths that find taps lane by lane.
#include <cmath>

#include "tests/model/cursor.h"

namespace model {
namespace {

// The inner cast brings a negative last index back if the sum is unsigned: start -5 and count 3
// give -3.
float last_index(const Span& span) {
  return static_cast<float>(static_cast<int32_t>(span.start + span.count - 1));
}

// Positions along an axis change steadily, so the two ends bound them all. For size 9 the span
// misses from 9.5 upwards, where the first tap is already column 9; at 9.4 column 8 still has some
// weight. A NaN origin makes both comparisons false, so such a span is not rejected.
bool misses_image(const Cursor& at, int axis) {
  const Span& span = at.span;
  const float first = span.origin[axis] + span.step[axis] * static_cast<float>(span.start);
  const float last = span.origin[axis] + span.step[axis] * last_index(span);
  const float high = first > last ? first : last;
  const float low = first < last ? first : last;
  return high <= -0.5f || static_cast<float>(at.image.size[axis]) <= low - 0.5f;
}

// A whole step keeps the fraction, and with it the weight, the same from pixel to pixel. The limit
// on the fraction shrinks as the last index grows: from 2^23 on it is 0 or less and nothing
// passes. An infinite origin fails too, since its fraction is NaN.
bool is_walkable(const Span& span, int axis) {
  const float u = span.origin[axis] - 0.5f;
  const bool whole_step = static_cast<float>(truncate(span.step[axis])) == span.step[axis];
  return whole_step && u - std::floor(u) < 1 - std::fabs(last_index(span) * 0x1p-23f);
}

// One comparison for each tap is enough while first <= second. In a size of 9, taps 7 and 8 pass,
// and 8 and 9 do not.
bool is_inside(const Taps& taps, int size) { return taps.first >= 0 && taps.second < size; }

// ---- Fixed-row path ----

Taps fixed_rows(const Cursor& at) { return taps(linear_none, at.span.origin[1], 0); }

bool has_fixed_rows(const Cursor& at) {
  const bool finite = std::isfinite(at.span.origin[0]) && std::isfinite(at.span.step[0]);
  return at.span.step[1] == 0 && is_inside(fixed_rows(at), at.image.size[1]) &&
         (finite || at.layout == Layout::interleaved);
}

bool fixed_row_may_skip(const Cursor& at) {
  // Written as a negation so that a NaN step is turned away along with negative ones.
  if (!(at.span.step[0] >= 0)) return false;
  return !at.bordered() || (at.layout == Layout::interleaved && fixed_rows(at).differ());
}

void blend_fixed_rows(Cursor& at) {
  const Lanes x = at.coordinates(0);
  const Taps rows = fixed_rows(at);
  const bool on_centres = all(x, [](float c) { return !taps(linear_none, c, 0).differ(); });
  // One lane off its centre makes all four blend, because the choice is made for the whole group.
  const bool blend_x = !on_centres || !fixed_row_may_skip(at);
  Group pixels;
  for (int k = 0; k < 4; ++k) {
    pixels[k] = bilinear(at.image, taps(linear_none, x[k], 0), blend_x, rows, rows.differ());
  }
  at.put('i', pixels);
}

void read_fixed_rows(Cursor& at) {
  const int width = at.image.size[0];
  // A rising span enters from the left and a falling one from the right, so the side to test
  // follows the sign of the step.
  const auto before = [&](float x) {
    return at.span.step[0] >= 0 ? x <= -0.5f : static_cast<float>(width) <= x - 0.5f;
  };
  const auto inside = [&](float x) { return is_inside(taps(linear_none, x, 0), width); };
  // The loops run in span order: zeros before the image, sampled groups until all four lanes are
  // inside, the fast blend, then sampling to the end. The fast loop is not entered again.
  at.result.path = "fixed row";
  while (at.bordered() && at.more() && all(at.coordinates(0), before)) at.clear();
  while (at.more() && !all(at.coordinates(0), inside)) at.sample();
  while (at.more() && all(at.coordinates(0), inside)) blend_fixed_rows(at);
  while (at.more()) at.sample();
}

// ---- General path ----

struct Footprints {
  Group pixels;
  bool plain = true;    // no tap is a border tap
  bool outside = true;  // every tap is one
};

Footprints blend_everything(const Cursor& at) {
  const Lanes x = at.coordinates(0);
  const Lanes y = at.coordinates(1);
  Footprints group;
  for (int k = 0; k < 4; ++k) {
    const Taps column = taps(at.sampler, x[k], at.image.size[0]);
    const Taps row = taps(at.sampler, y[k], at.image.size[1]);
    group.pixels[k] = bilinear(at.image, column, true, row, true);
    group.plain &= std::min({column.first, column.second, row.first, row.second}) >= 0;
    // A tap is on the border if its column or its row is. All four are only when both columns or
    // both rows are negative; one valid column and one valid row would already meet in a texel.
    group.outside &= (column.first < 0 && column.second < 0) || (row.first < 0 && row.second < 0);
  }
  return group;
}

// A zero run differs from blending border taps only where a weight is NaN.
void read_general(Cursor& at) {
  at.result.path = "general";
  Footprints next = blend_everything(at);
  // `next` is always one group ahead. It is blended again after `put` has moved the cursor, so the
  // loops can test a group before choosing its letter. A span that never has a plain group stays
  // in the second loop to its end, even after leaving the image.
  const auto take = [&](char letter) {
    at.put(letter, letter == '0' ? Group{} : next.pixels);
    next = blend_everything(at);
  };
  while (at.more() && next.outside) take('0');
  while (at.more() && !next.plain) take('g');
  while (at.more() && !next.outside) take('g');
  while (at.more()) at.clear();
}

void read_stationary(Cursor& at) {
  const auto [x, y] = at.span.origin;
  at.result.path = "stationary";
  while (at.more()) at.repeat('c', read(at.image, at.sampler, Geometry::plane, {x, y, 0}));
}

}  // namespace

void read_linear(Cursor& at) {
  if (!at.bordered()) {
    // Besides limiting large origins, this turns NaN into 2^30, because the comparison is then
    // false. The cursor's own span changes, so the paths below see the new value.
    for (float& o : at.span.origin) o = o < 0x1p30f ? o : 0x1p30f;
  } else if (misses_image(at, 0) || misses_image(at, 1)) {
    at.result.path = "rejected";
    while (at.more()) at.clear();
    return;
  }
  // The order matters: the fixed-row path is considered only once y is known to be walkable, and
  // `walk` gets spans where both axes are and at least one moves.
  if (!is_walkable(at.span, 1)) return read_general(at);
  if (!is_walkable(at.span, 0)) return has_fixed_rows(at) ? read_fixed_rows(at) : read_general(at);
  if (at.span.step[0] == 0 && at.span.step[1] == 0) return read_stationary(at);
  walk(at);
}

}  // namespace model
