// Random arguments within the callers' preconditions, weighted toward where paths divide.
#pragma once

#include <cmath>

#include "tests/support/fenced.h"
#include "tests/support/routine.h"

namespace tests {

inline constexpr float inf = INFINITY;
inline constexpr float not_a_number = NAN;

// Huge, tiny or not finite.
float hostile_float(Random& random);

// The bits of the coordinate vector of a one-coordinate read, with garbage in the unused lanes.
Pixel random_point(Random& random, const Routine& routine, const FencedImage& image);

// Runs, near misses of runs, centres and scattered lanes.
Coordinates random_lanes(Random& random, const Routine& routine, const FencedImage& image);

// A span that passes through or near the image.
model::Span random_span(Random& random, Sampler sampler, const FencedImage& image);

// Such a span with some arguments made hostile. Not for address mode none.
model::Span hostile_span(Random& random, Sampler sampler, const FencedImage& image);

}  // namespace tests
