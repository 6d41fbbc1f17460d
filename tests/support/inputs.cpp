/*
 * Draws coordinates, lanes and spans in texel units and converts them to the sampler's own units.
 * Axis joins a sampler to one image dimension; it does the conversion and asks the model whether a
 * coordinate is permitted. Spans are built backwards: a target position and a step are drawn
 * first, and the origin is worked out from them. All the randomness comes from the caller's
 * generator, so adding, removing or reordering a draw changes the arguments drawn after it.
 */
#include "tests/support/inputs.h"

#include <algorithm>

namespace tests {
namespace {

using model::bits;
using model::Lanes;
using model::Span;

float whole(Random& random, int low, int high) {
  return static_cast<float>(random.between(low, high));
}

// A point of the texel that begins at `left`.
float within_texel(Random& random, float left) {
  // Three draws in ten are exact centres, one is an edge or a quarter point, one lies an ulp
  // beside an edge or centre, and half fall anywhere in the texel.
  switch (random.between(0, 9)) {
    case 0:
    case 1:
    case 2:
      return left + 0.5f;
    case 3:
      return left + random.pick({0.0f, 0.0f, 0.25f, 0.75f});
    case 4:
      return std::nextafter(left + random.pick({0.0f, 0.5f, 1.0f}), random.pick({-inf, inf}));
    default:
      return left + random.fraction();
  }
}

// In texel units.
float position(Random& random, int size) {
  // One draw in four may fall up to two texels outside: for a size of 4, in texels -2 to 5.
  if (random.one_in(4)) return within_texel(random, whole(random, -2, size + 1));
  return within_texel(random, whole(random, 0, size - 1));
}

struct Axis {
  Sampler sampler;
  int size;
  bool finite_only = false;

  [[nodiscard]] float scaled(float texels) const {
    return sampler.normalized() ? texels / static_cast<float>(size) : texels;
  }

  [[nodiscard]] bool accepts(float c) const {
    return model::is_permitted(sampler, c, size) && (!finite_only || model::is_defined(sampler, c));
  }

  [[nodiscard]] float period(Random& random) const {
    // The comparison relies on the order of the Address enumerators. The whole number is added
    // after scaling, so for a normalized sampler it counts image widths.
    return sampler.address() >= Address::repeat && random.one_in(2) ? whole(random, -3, 3) : 0;
  }

  [[nodiscard]] float coordinate(Random& random) const {
    for (;;) {
      // A refused draw is thrown away and made afresh, so what is returned has been accepted.
      const float c = random.one_in(16) ? hostile_float(random)
                                        : scaled(position(random, size)) + period(random);
      if (accepts(c)) return c;
    }
  }
};

int32_t random_index(Random& random, int size, bool inside) {
  if (inside || random.one_in(2)) return random.between(0, size - 1);
  // 1 << 24 | 1 is 16777217, the first whole number that a float cannot hold, so a path that went
  // through float would lose the 1.
  return random.pick({-1, -1, size, size, size + 1, INT32_MIN, INT32_MAX, 1 << 24 | 1, -65536});
}

// Four lanes `stride` texels apart, often up against an end of the axis or just over it.
Lanes strided(Random& random, const Axis& axis, int stride) {
  // The last start from which four lanes fit: with size 10 and stride 2 it is 3, for lanes 3, 5, 7
  // and 9. An axis too short for them gives 0.
  const int last_start = std::max(0, axis.size - 1 - 3 * std::abs(stride));
  const int start = random.one_in(2) ? random.between(0, last_start)
                                     : random.pick({-1, 0, last_start - 1, last_start, last_start});
  // A negative stride begins three strides further on, so that its lanes cover the same texels in
  // reverse: start 3 with stride -1 gives 6, 5, 4, 3.
  const auto left = static_cast<float>(start - 3 * std::min(stride, 0));
  const float first = within_texel(random, left);
  const float period = axis.period(random);
  const bool own_weights = random.one_in(4);
  Lanes lanes;
  for (int k = 0; k < 4; ++k) {
    // Separate weights stay in the upper half of the texel. A linear footprint begins at the
    // position less 0.5, so it still starts in the lane's own texel and the run holds.
    const float texels = own_weights ? left + 0.5f + random.fraction() / 2 : first;
    lanes[k] = axis.scaled(texels + static_cast<float>(k * stride)) + period;
  }
  return lanes;
}

Lanes lanes_along(Random& random, const Axis& axis, int stride) {
  Lanes lanes = strided(random, axis, stride);
  if (random.one_in(6)) {
    for (float& c : lanes) c = axis.coordinate(random);
  } else if (random.one_in(8)) {
    for (float& c : lanes) c = axis.scaled(whole(random, -1, axis.size) + 0.5f);
  } else if (random.one_in(4)) {
    float& odd_one = lanes[random.between(0, 3)];
    odd_one = random.one_in(2) ? axis.coordinate(random)
                               : odd_one + axis.scaled(random.pick({-1.0f, -0.25f, 0.25f, 1.0f}));
  }
  // Refused lanes are replaced one by one; the others keep their places.
  for (float& c : lanes) c = axis.accepts(c) ? c : axis.coordinate(random);
  return lanes;
}

float whole_step(Random& random) {
  const float size = random.one_in(20) ? random.pick({100.0f, 0x1p20f, 0x1p28f, 7.2e8f, 0x1p31f})
                                       : random.pick({1.0f, 1.0f, 1.0f, 2.0f, 3.0f, 5.0f});
  return random.pick({-size, size});
}

// Steps an ulp off a whole number keep a whole group on texel centres without being walkable.
float broken_step(Random& random) {
  const float size = random.pick({0.25f, 0.5f, 1.5f, 1 + 0x1p-23f, 2 + 0x1p-22f, 0x1p-30f,
                                  random.fraction(), 3 * random.fraction()});
  return random.pick({-size, size});
}

std::array<float, 2> random_step(Random& random, Sampler sampler) {
  const float zero = random.pick({0.0f, 0.0f, -0.0f});
  const bool has_unit_path = !sampler.linear() && sampler.address() == Address::border;
  if (has_unit_path && !random.one_in(4)) return {1, zero};
  // The whole list is evaluated before an entry is picked, so the number of draws is the same
  // whichever entry wins.
  return random.pick<std::array<float, 2>>(
      {{1, zero},
       {-1, zero},
       {-1, zero},
       {whole_step(random), zero},
       {whole_step(random), zero},
       {whole_step(random), whole_step(random)},
       {random.pick({-1.0f, 1.0f}), random.pick({-1.0f, 1.0f})},
       {random.pick({zero, zero, 0.5f}), whole_step(random)},
       {zero, random.pick({zero, -1.0f, 1.0f})},
       {broken_step(random), zero},
       {broken_step(random), zero},
       {broken_step(random), broken_step(random) / 2}});
}

// Large starts bring the precision guard's limit down among the usual fractions.
int32_t random_start(Random& random) {
  if (!random.one_in(6)) return random.one_in(3) ? 0 : random.between(-40, 40);
  const int size = random.pick({5000, 1 << 20, 1 << 21, 1 << 22, 3 << 21, 1 << 23});
  return random.pick({-size, size}) - random.between(0, 40);
}

// Often so little before the next texel that the precision guard only just passes or fails.
float fine_origin(Random& random, Sampler sampler, size_t count) {
  const float left = whole(random, -1, 1);
  if (!random.one_in(sampler.linear() ? 5 : 2)) return within_texel(random, left);
  // The origin falls short of a boundary by count plus -3 to 8 units of 0x1p-23: a count of 60
  // gives 57 to 68 units. A linear sampler moves to new texels at centres, hence the 0.5.
  const float shortfall = (static_cast<float>(count) + whole(random, -3, 8)) * 0x1p-23f;
  return left + (sampler.linear() ? 0.5f : 0.0f) - shortfall;
}

// In texel units. One pixel of the span lands on a random position.
Span span_through(Random& random, Sampler sampler, Size size) {
  const size_t count = random.one_in(24) ? random.between(60, 300) : random.between(1, 60);
  Span span = {{}, random_step(random, sampler), random_start(random), count};
  const int pixel = random.between(0, static_cast<int>(count) - 1);
  const float target[2] = {position(random, size[0]), position(random, size[1])};

  // An origin near zero has a finer fraction than the coordinates that it leads to. These then
  // round, which is what tells a walked group from a sampled one.
  const int fine = span.step[0] == 0 || (span.step[1] != 0 && random.one_in(2)) ? 1 : 0;
  const bool rounds = std::fabs(span.step[fine]) >= 0.25f && !random.one_in(3);
  // Picks the start that brings the origin near zero: target 10.5, step 1 and pixel 4 give start 6
  // and, below, origin 0.5. The limit of 0.25 also keeps a zero step out of this division.
  if (rounds) span.start = static_cast<int>(target[fine] / span.step[fine]) - pixel;
  for (int axis = 0; axis < 2; ++axis) {
    span.origin[axis] = target[axis] - span.step[axis] * static_cast<float>(span.start + pixel);
  }
  // This gives up the exact hit on the target along this axis.
  if (rounds) span.origin[fine] = fine_origin(random, sampler, count);
  return span;
}

bool stays_inside(const Span& span, int index, const Axis& axis) {
  for (int k = 0; k < static_cast<int>(4 * span.groups()); ++k) {
    const float c = span.origin[index] + span.step[index] * static_cast<float>(span.start + k);
    if (!axis.accepts(c)) return false;
  }
  return true;
}

// For address mode none, whose padding pixels must lie inside as well.
void confine(Random& random, Span& span, int index, const Axis& axis) {
  if (stays_inside(span, index, axis)) return;
  const float from = axis.coordinate(random);
  // The new step runs between two accepted coordinates. Rounding can still push a pixel out, above
  // all with a large start, hence the second check and the fallback to a zero step, which leaves
  // every pixel at the accepted `from`.
  span.step[index] = (axis.coordinate(random) - from) / static_cast<float>(4 * span.groups());
  span.origin[index] = from - span.step[index] * static_cast<float>(span.start);
  if (stays_inside(span, index, axis)) return;
  span.step[index] = 0;
  span.origin[index] = from;
}

}  // namespace

float hostile_float(Random& random) {
  if (random.one_in(8)) return model::value(random.word());
  const float size = random.pick({not_a_number, not_a_number, inf, inf, 0.0f, 1e-45f, 1e-10f,
                                  0x1p-25f, 0x1p23f + 1, 0x1p24f, 0x1p30f, 0x1p31f - 128, 0x1p31f,
                                  0x1p31f + 256, 3e9f, 0x1p32f, 1e20f, 3e38f});
  return random.one_in(2) ? size : -size;
}

Pixel random_point(Random& random, const Routine& routine, const FencedImage& image) {
  const Family& family = routine.family();
  Pixel at = {0, 0, bits(hostile_float(random)), bits(hostile_float(random))};
  for (int axis = 0; axis < (family.has_slices() ? 3 : 2); ++axis) {
    // A layer coordinate is drawn under nearest_edge, whatever sampler the routine has.
    const Sampler sampler =
        axis == 2 && family.has_layers() ? model::nearest_edge : routine.sampler();
    at[axis] = family.integer_coordinates
                   ? random_index(random, image.size[axis], sampler.address() == Address::none)
                   : bits(Axis{sampler, image.size[axis]}.coordinate(random));
  }
  return at;
}

Coordinates random_lanes(Random& random, const Routine& routine, const FencedImage& image) {
  // Each half of a read8 is drawn by itself, so its two groups of four need not continue each
  // other.
  const int halves = routine.family().operation == Operation::read8 ? 2 : 1;
  Coordinates at;
  for (int half = 0; half < halves; ++half) {
    for (int index = 0; index < 3; ++index) {
      const Axis axis = {routine.sampler(), image.size[index], !image.ordinary()};
      // Only x advances from lane to lane; with stride 0, y and z start out as four lanes around
      // one texel.
      const int stride = index == 0 ? random.pick({1, 1, 1, 1, 2, 2, 0, -1, 3}) : 0;
      for (const float c : lanes_along(random, axis, stride)) at[index].push_back(c);
    }
  }
  return at;
}

Span random_span(Random& random, Sampler sampler, const FencedImage& image) {
  Span span = span_through(random, sampler, image.size);
  const bool keep_step = random.one_in(4);  // a normalized step of 1 has its own path
  for (int index = 0; index < 2; ++index) {
    const Axis axis = {sampler, image.size[index]};
    span.origin[index] = axis.scaled(span.origin[index]);
    if (!keep_step) span.step[index] = axis.scaled(span.step[index]);
    // Confining comes after scaling, as Axis judges coordinates in the sampler's units.
    if (sampler.address() == Address::none) confine(random, span, index, axis);
  }
  return span;
}

Span hostile_span(Random& random, Sampler sampler, const FencedImage& image) {
  Span span = random_span(random, sampler, image);
  for (int axis = 0; axis < 2; ++axis) {
    if (random.one_in(4)) span.origin[axis] = hostile_float(random);
    if (random.one_in(4)) span.step[axis] = hostile_float(random);
  }
  if (random.one_in(3)) {
    // The 40 added to INT32_MIN is the most that is taken off again, so the subtraction cannot
    // overflow.
    span.start = random.pick({INT32_MAX, INT32_MIN + 40, 1 << 24, -(1 << 24), 1 << 25, 1 << 30}) -
                 random.pick({0, 1, 2, random.between(0, 40)});
  }
  // Bring the span back to the image from however far away it now starts.
  for (int axis = 0; axis < 2; ++axis) {
    if (!random.one_in(3)) continue;
    // The sum is made in 64 bits because INT32_MAX plus up to 8 does not fit in 32.
    const auto index = static_cast<float>(int64_t{span.start} + random.between(0, 8));
    span.origin[axis] = position(random, image.size[axis]) - span.step[axis] * index;
  }
  return span;
}

}  // namespace tests
