// Vector types, and the operations on them that every build spells alike.
//
// All of src/ lives in an anonymous namespace and calls no inline function of the standard
// library. Otherwise the linker could keep one build's copy of a function for all three.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "tritexel/tritexel.h"

namespace tritexel {
namespace {

using Float2 = tritexel_float2;
using Float4 = tritexel_float4;
using Float8 = tritexel_float8;    // one register with AVX, two without
using Float16 = tritexel_float16;  // two registers with AVX, four without
using Int2 = tritexel_int2;
using Int4 = tritexel_int4;  // also what comparisons yield: -1 where true, 0 where false
using UInt4 = tritexel_uint4;

template <class To, class From>
To bit_cast(From value) {
  return __builtin_bit_cast(To, value);
}

// ---- Memory, at any alignment ----

template <class Value>
Value load(const void* from) {
  Value value;
  __builtin_memcpy(&value, from, sizeof value);
  return value;
}

template <class Value>
void store(void* to, Value value) {
  __builtin_memcpy(to, &value, sizeof value);
}

// Exactly four bytes into lane 0, or twelve into lanes 0-2; the other lanes are zero. The bits
// never pass through a scalar float, which on 32-bit x86 could quiet a signalling NaN.
inline Float4 load_one_lane(const void* from) { return _mm_castsi128_ps(_mm_loadu_si32(from)); }

inline Float4 load_three_lanes(const char* from) {
  return _mm_movelh_ps(_mm_castsi128_ps(_mm_loadu_si64(from)), load_one_lane(from + 8));
}

inline void store_three_lanes(char* to, Float4 v) {
  _mm_storeu_si64(to, _mm_castps_si128(v));
  _mm_storeu_si32(to + 8, _mm_castps_si128(_mm_movehl_ps(v, v)));
}

// ---- Rearranging lanes ----

inline Float4 splat(float value) { return Float4{value, value, value, value}; }
inline Int4 splat(int32_t value) { return Int4{value, value, value, value}; }

// Lanes 0-3 are those of `low`, lanes 4-7 those of `high`.
template <int... lanes, class Vector>
auto shuffle(Vector low, Vector high) {
  return __builtin_shufflevector(low, high, lanes...);
}

template <int... lanes, class Vector>
auto shuffle(Vector v) {
  return shuffle<lanes...>(v, v);
}

template <int lane, class Vector>
Vector broadcast(Vector v) {
  return shuffle<lane, lane, lane, lane>(v);
}

// Two lanes, then two zeros.
template <class Vector2>
auto widen(Vector2 v) {
  return shuffle<0, 1, 2, 3>(v, Vector2{});
}

inline Float8 join(Float4 a, Float4 b) { return shuffle<0, 1, 2, 3, 4, 5, 6, 7>(a, b); }

inline Float16 join(Float4 a, Float4 b, Float4 c, Float4 d) {
  return shuffle<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>(join(a, b), join(c, d));
}

// Undoes `join`.
template <int k, class Wide>
Float4 part(Wide v) {
  return shuffle<4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3>(v);
}

struct Scalars {
  int32_t lane[4];
};

// Moves to general registers are slow, so this makes one for two lanes and splits it there. The
// empty assembly keeps Clang from turning it back into two.
inline Scalars to_scalars(Int4 v) {
  int64_t low = bit_cast<__m128i>(v)[0], high = bit_cast<__m128i>(v)[1];
#ifdef __x86_64__
  __asm__("" : "+r"(low));
  __asm__("" : "+r"(high));
#endif
  return {{static_cast<int32_t>(low), static_cast<int32_t>(low >> 32), static_cast<int32_t>(high),
           static_cast<int32_t>(high >> 32)}};
}

// ---- Masks: a lane counts as set when its sign bit is ----

inline unsigned lane_bits(Int4 mask) { return _mm_movemask_ps(bit_cast<Float4>(mask)); }
inline bool any(Int4 mask) { return lane_bits(mask) != 0; }
inline bool all(Int4 mask) { return lane_bits(mask) == 0b1111; }

// Every lane of `mask` is -1 or 0.
template <class Vector>
Vector select(Int4 mask, Vector if_set, Vector if_clear) {
  return bit_cast<Vector>((mask & bit_cast<Int4>(if_set)) | (~mask & bit_cast<Int4>(if_clear)));
}

// ---- Arithmetic ----

// Both yield `bound` when either operand is NaN or both are zeros, so the order matters.
inline Float4 min(Float4 value, Float4 bound) { return _mm_min_ps(value, bound); }
inline Float4 max(Float4 value, Float4 bound) { return _mm_max_ps(value, bound); }

inline Int4 min(Int4 value, Int4 bound) { return value < bound ? value : bound; }
inline Int4 max(Int4 value, Int4 bound) { return value > bound ? value : bound; }

inline size_t min(size_t a, size_t b) { return a < b ? a : b; }
inline size_t max(size_t a, size_t b) { return a > b ? a : b; }

// Into [0, bound]. NaN becomes `bound`, and -0.0 becomes +0.0.
template <class Vector>
Vector clamp(Vector value, Vector bound) {
  return max(min(value, bound), Vector{});
}

inline Float4 abs(Float4 v) { return bit_cast<Float4>(bit_cast<Int4>(v) & INT32_MAX); }

inline Int4 wrapping_add(Int4 a, Int4 b) {
  return bit_cast<Int4>(bit_cast<UInt4>(a) + bit_cast<UInt4>(b));
}
inline Int4 wrapping_subtract(Int4 a, Int4 b) {
  return bit_cast<Int4>(bit_cast<UInt4>(a) - bit_cast<UInt4>(b));
}

// NaN and every value that does not fit become INT32_MIN.
inline Int4 truncate(Float4 v) { return bit_cast<Int4>(_mm_cvttps_epi32(v)); }
inline Int4 round_to_int(Float4 v) { return bit_cast<Int4>(_mm_cvtps_epi32(v)); }

inline Float4 to_float(Int4 v) { return __builtin_convertvector(v, Float4); }

}  // namespace
}  // namespace tritexel
