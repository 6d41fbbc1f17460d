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

// rint for a `threshold` from 2^23, where all floats are whole, to 2^31, where integers end. The
// infinities and NaN fail the test and pass through.
inline Float4 thresholded_rint(Float4 v, Float4 threshold) {
  return select(abs(v) < threshold, to_float(round_to_int(v)), v);
}

// `small_floor` is exact below 2^31 in magnitude; `floor` and `rint` are for every float.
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

inline Float4 floor(Float4 v) { return select(abs(v) < 0x1p23f, small_floor(v).whole, v); }
inline Float4 rint(Float4 v) { return thresholded_rint(v, splat(0x1p23f)); }

#endif

inline Float4 fraction(Float4 v) { return v - floor(v); }

}  // namespace
}  // namespace tritexel
