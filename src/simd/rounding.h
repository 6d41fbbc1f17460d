// Floor and round-half-even: one instruction from SSE4.1 on, a detour through integers before.
// A zero result may have either sign.
#pragma once

#include <smmintrin.h>

#include "simd/vectors.h"

namespace tritexel {
namespace {

struct Floor {
  Float4 whole;
  Int4 index;  // `whole` as an integer
};

// The `small` forms are exact below 2^31 in magnitude; the others for every float.
#ifdef __SSE4_1__

inline constexpr bool has_sse41 = true;

inline Float4 floor(Float4 v) { return _mm_round_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }

inline Float4 rint(Float4 v) {
  return _mm_round_ps(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

inline Floor small_floor(Float4 v) { return {floor(v), truncate(floor(v))}; }

#else

inline constexpr bool has_sse41 = false;

inline Floor small_floor(Float4 v) {
  const Int4 truncated = truncate(v);
  const Int4 index = wrapping_add(truncated, v < to_float(truncated));
  return {to_float(index), index};
}

// From 2^23 on every float is whole. The infinities and NaN fail the test and pass through too.
inline Float4 floor(Float4 v) { return select(abs(v) < 0x1p23f, small_floor(v).whole, v); }
inline Float4 rint(Float4 v) { return select(abs(v) < 0x1p23f, to_float(round_to_int(v)), v); }

#endif

// rint with the caller's bound, from 2^23 to 2^31, for the floats that are already whole.
inline Float4 thresholded_rint(Float4 v, Float4 threshold) {
  return select(abs(v) < threshold, to_float(round_to_int(v)), v);
}

inline Float4 fraction(Float4 v) { return v - floor(v); }

}  // namespace
}  // namespace tritexel
