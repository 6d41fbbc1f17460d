// The contract between libtritexel and its host, for C11 and C++.
//
// The library exports six constant tables and nothing else. A host picks the two tables of its
// processor's build, casts a slot to the signature of the slot's family, and calls it.
#ifndef TRITEXEL_TRITEXEL_H
#define TRITEXEL_TRITEXEL_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef float tritexel_float2 __attribute__((vector_size(8)));
typedef float tritexel_float4 __attribute__((vector_size(16)));
typedef float tritexel_float8 __attribute__((vector_size(32)));
typedef float tritexel_float16 __attribute__((vector_size(64)));
typedef int32_t tritexel_int2 __attribute__((vector_size(8)));
typedef int32_t tritexel_int4 __attribute__((vector_size(16)));
typedef uint32_t tritexel_uint4 __attribute__((vector_size(16)));

// ---- Images ----

// Texel (x, y, z) is the three floats at data + z * slice_pitch + y * row_pitch + 12 * x, at any
// alignment. For an image array z is the layer. The record itself is 16-byte aligned.
typedef struct image_record {
  tritexel_int4 max_index;  // size - 1 on every axis that the image has
  tritexel_float4 size;     // width, height, and depth or layer count
  uint64_t row_pitch;       // in bytes; below 2^32 for multi-pixel reads
  uint64_t slice_pitch;     // likewise
  void* data;
  const void* constants;  // the two constant pools
  const void* constants2;
} image_record;

static_assert(offsetof(image_record, size) == 16 && offsetof(image_record, row_pitch) == 32 &&
                  offsetof(image_record, slice_pitch) == 40 && offsetof(image_record, data) == 48,
              "image_record has the wrong layout");
static_assert(offsetof(image_record, constants) == (sizeof(void*) == 8 ? 56 : 52) &&
                  offsetof(image_record, constants2) == (sizeof(void*) == 8 ? 64 : 56),
              "image_record has the wrong layout for this word size");

// A constant pool is the host's array of 16-byte-aligned vectors. These are the byte offsets of
// the entries that the library reads; it touches no others.
enum {
  TRITEXEL_CONSTANTS_HALF = 48,              // four floats 0.5
  TRITEXEL_CONSTANTS_ONE = 96,               // four floats 1.0
  TRITEXEL_CONSTANTS_WHOLE_THRESHOLD = 112,  // four floats from 2^23 to 2^31
  TRITEXEL_CONSTANTS_LANE_NUMBERS = 192,     // the integers 0, 1, 2, 3
  TRITEXEL_CONSTANTS_FOUR = 256,             // four floats 4.0
  TRITEXEL_CONSTANTS_BYTES = 272,

  TRITEXEL_CONSTANTS2_LOW_16_BITS = 96,      // four integers 0x0000FFFF
  TRITEXEL_CONSTANTS2_MAGNITUDE_BITS = 160,  // four integers 0x7FFFFFFF
  TRITEXEL_CONSTANTS2_TWO_TO_16 = 208,       // four floats 65536.0
  TRITEXEL_CONSTANTS2_BYTES = 224
};

// ---- Samplers ----

// Bits 0-2 address mode, bit 3 normalized coordinates, bits 4-5 filter, bits 6-7 mip mode.
typedef uint8_t sampler_key;

// A key is the OR of one address mode, one filter and, if wanted, TRITEXEL_NORMALIZED.
enum {
  TRITEXEL_ADDRESS_NONE = 0,
  TRITEXEL_ADDRESS_BORDER = 1,
  TRITEXEL_ADDRESS_EDGE = 2,
  TRITEXEL_ADDRESS_REPEAT = 3,           // normalized coordinates only
  TRITEXEL_ADDRESS_MIRRORED_REPEAT = 4,  // normalized coordinates only
  TRITEXEL_NORMALIZED = 8,
  TRITEXEL_FILTER_NEAREST = 0,
  TRITEXEL_FILTER_LINEAR = 16
};

// ---- Tables ----
//
// A READ constant is the first slot of a block of 256: add the sampler key. The slot of a key
// that its block does not serve traps when called. Every other constant is a single slot.
// The two letters of a kind are the type of the pixel and that of the coordinates: Float,
// signed Integer or Unsigned integer.

// Multi-pixel results in pixel order.
enum {
  TRITEXEL_INTERLEAVED_READ4_2D = 0,
  TRITEXEL_INTERLEAVED_READ4_3D = 256,
  TRITEXEL_INTERLEAVED_WRITE4_2D = 512,
  TRITEXEL_INTERLEAVED_READ_ARRAY_2D = 513,
  TRITEXEL_INTERLEAVED_WRITE_ARRAY_2D = 769,
  TRITEXEL_INTERLEAVED_READ8_2D = 770,
  TRITEXEL_INTERLEAVED_WRITE8_2D = 1026,
  TRITEXEL_INTERLEAVED_SLOTS = 1027
};

// Multi-pixel results in channel order, and everything that concerns a single pixel.
enum {
  TRITEXEL_TRANSPOSED_READ_1D_FF = 0,
  TRITEXEL_TRANSPOSED_READ_2D_FI = 256,
  TRITEXEL_TRANSPOSED_READ_2D_FF = 512,
  TRITEXEL_TRANSPOSED_READ4_2D = 768,
  TRITEXEL_TRANSPOSED_READ_3D_FI = 1024,
  TRITEXEL_TRANSPOSED_READ_3D_FF = 1280,
  TRITEXEL_TRANSPOSED_READ4_3D = 1536,
  TRITEXEL_TRANSPOSED_READ_1D_ARR_FF = 1792,
  TRITEXEL_TRANSPOSED_READ_2D_ARR_FI = 2048,
  TRITEXEL_TRANSPOSED_READ_2D_ARR_FF = 2304,
  TRITEXEL_TRANSPOSED_WRITE_2D_FI = 2560,
  TRITEXEL_TRANSPOSED_WRITE4_2D = 2561,
  TRITEXEL_TRANSPOSED_WRITE_3D_FI = 2562,
  TRITEXEL_TRANSPOSED_READ_ARRAY_2D = 2563,
  TRITEXEL_TRANSPOSED_WRITE_ARRAY_2D = 2819,
  TRITEXEL_TRANSPOSED_READ_2D_II = 2820,
  TRITEXEL_TRANSPOSED_READ_2D_IF = 3076,
  TRITEXEL_TRANSPOSED_READ_3D_II = 3332,
  TRITEXEL_TRANSPOSED_READ_3D_IF = 3588,
  TRITEXEL_TRANSPOSED_READ_2D_ARR_II = 3844,
  TRITEXEL_TRANSPOSED_READ_2D_ARR_IF = 4100,
  TRITEXEL_TRANSPOSED_WRITE_2D_II = 4356,
  TRITEXEL_TRANSPOSED_WRITE_3D_II = 4357,
  TRITEXEL_TRANSPOSED_READ_2D_UI = 4358,
  TRITEXEL_TRANSPOSED_READ_2D_UF = 4614,
  TRITEXEL_TRANSPOSED_READ_3D_UI = 4870,
  TRITEXEL_TRANSPOSED_READ_3D_UF = 5126,
  TRITEXEL_TRANSPOSED_READ_2D_ARR_UI = 5382,
  TRITEXEL_TRANSPOSED_READ_2D_ARR_UF = 5638,
  TRITEXEL_TRANSPOSED_WRITE_2D_UI = 5894,
  TRITEXEL_TRANSPOSED_WRITE_3D_UI = 5895,
  TRITEXEL_TRANSPOSED_CONVERT_PIXEL = 5896,
  TRITEXEL_TRANSPOSED_READ8_2D = 5897,
  TRITEXEL_TRANSPOSED_WRITE8_2D = 6153,
  TRITEXEL_TRANSPOSED_WRITE8_ARRAY_2D = 6154,
  TRITEXEL_TRANSPOSED_SLOTS = 6155
};

typedef void (*tritexel_routine)(void);

// AVX10 needs AVX, SSE41 needs SSE4.1, and SSE3 needs only SSE2.
extern const tritexel_routine __FunctionTable_AVX10[TRITEXEL_INTERLEAVED_SLOTS];
extern const tritexel_routine __FunctionTable_SSE41[TRITEXEL_INTERLEAVED_SLOTS];
extern const tritexel_routine __FunctionTable_SSE3[TRITEXEL_INTERLEAVED_SLOTS];
extern const tritexel_routine __FunctionTableTransposed_AVX10[TRITEXEL_TRANSPOSED_SLOTS];
extern const tritexel_routine __FunctionTableTransposed_SSE41[TRITEXEL_TRANSPOSED_SLOTS];
extern const tritexel_routine __FunctionTableTransposed_SSE3[TRITEXEL_TRANSPOSED_SLOTS];

// ---- Signatures ----
//
// A signature is declared only where this compiler, with these flags, passes its arguments and
// its result as the library does.

// Stores channels 0-2 of a pixel as one texel. Both pointers may have any alignment.
typedef void tritexel_convert_pixel(const void* pixel, void* texel);

// Span writes store `count` texels from (x, y) rightwards and return 1.
typedef int tritexel_write_array_interleaved(const image_record*, intptr_t x, intptr_t y,
                                             size_t count, const tritexel_float4* pixels);
typedef int tritexel_write_array_transposed(const image_record*, intptr_t x, intptr_t y,
                                            size_t count, const float* plane0, const float* plane1,
                                            const float* plane2);

// Stores nothing and returns 1.
typedef int tritexel_write8_array(void);

// On 32-bit x86 the rest needs -msse2.
#ifdef __SSE2__

// One pixel of any geometry, at (x, y, z or layer, unused).
typedef tritexel_float4 tritexel_read_ff(const image_record*, tritexel_float4 at);
typedef tritexel_int4 tritexel_read_if(const image_record*, tritexel_float4 at);
typedef tritexel_uint4 tritexel_read_uf(const image_record*, tritexel_float4 at);

// The three reads also serve 2D image arrays.
typedef tritexel_float4 tritexel_read_3d_fi(const image_record*, tritexel_int4 at);
typedef tritexel_int4 tritexel_read_3d_ii(const image_record*, tritexel_int4 at);
typedef tritexel_uint4 tritexel_read_3d_ui(const image_record*, tritexel_int4 at);
typedef void tritexel_write_3d_fi(const image_record*, tritexel_float4 pixel, tritexel_int4 at);
typedef void tritexel_write_3d_ii(const image_record*, tritexel_int4 pixel, tritexel_int4 at);
typedef void tritexel_write_3d_ui(const image_record*, tritexel_uint4 pixel, tritexel_int4 at);

// On 32-bit x86, GCC passes two-lane vectors in MMX registers and Clang does not.
#if defined(__clang__) || defined(__x86_64__)

typedef tritexel_float4 tritexel_read_2d_fi(const image_record*, tritexel_int2 at);
typedef tritexel_int4 tritexel_read_2d_ii(const image_record*, tritexel_int2 at);
typedef tritexel_uint4 tritexel_read_2d_ui(const image_record*, tritexel_int2 at);
typedef void tritexel_write_2d_fi(const image_record*, tritexel_float4 pixel, tritexel_int2 at);
typedef void tritexel_write_2d_ii(const image_record*, tritexel_int4 pixel, tritexel_int2 at);
typedef void tritexel_write_2d_ui(const image_record*, tritexel_uint4 pixel, tritexel_int2 at);

// Four texels from `at` rightwards, out of four pixels (interleaved) or channels (transposed).
typedef void tritexel_write4_2d(const image_record*, tritexel_float4, tritexel_float4,
                                tritexel_float4, tritexel_float4, tritexel_int2 at);

// Span reads sample pixel k at origin + step * (start + k) and return 0. They store `count`
// pixels rounded up to a multiple of four, into 16-byte-aligned buffers that do not overlap.
typedef int tritexel_read_array_interleaved(const image_record*, tritexel_float2 origin,
                                            tritexel_float2 step, int32_t start, size_t count,
                                            tritexel_float4* pixels);
typedef int tritexel_read_array_transposed(const image_record*, tritexel_float2 origin,
                                           tritexel_float2 step, int32_t start, size_t count,
                                           float* plane0, float* plane1, float* plane2,
                                           float* plane3);

// Vectors of more than four floats travel differently with and without AVX. So code compiled
// with -mavx gets the tritexel_avx_ signatures, which fit the AVX10 tables alone, and other code
// gets the tritexel_sse_ ones, which fit the SSE41 and SSE3 tables alone.
//
// On x86-64, eight-float arguments are in ymm registers with AVX and on the stack without. On
// 32-bit x86 the first three are in ymm0-ymm2 with AVX; without, their first 48 bytes are in
// xmm0-xmm2, low halves first. The rest is on the stack in argument order, aligned to 32 bytes with
// AVX and to 16 without. That holds for the eight-lane reads and the eight-pixel writes alike.
#ifdef __AVX__
#define TRITEXEL_WIDE(family) tritexel_avx_##family
#else
#define TRITEXEL_WIDE(family) tritexel_sse_##family
#endif

// Interleaved: part k is pixel k. Transposed: parts 2c and 2c + 1 are channel c.
typedef struct tritexel_eight_pixels {
  tritexel_float4 part[8];
} tritexel_eight_pixels;

typedef tritexel_eight_pixels TRITEXEL_WIDE(read8_2d)(const image_record*, tritexel_float8 x,
                                                      tritexel_float8 y);

// Interleaved: vector k holds pixels k and k + 4. Transposed: vector c holds channel c.
typedef void TRITEXEL_WIDE(write8_2d)(tritexel_float8, tritexel_float8, tritexel_float8,
                                      tritexel_float8, const image_record*, tritexel_int2 at);

// Channel c of lane k is float 4k + c (interleaved) or 4c + k (transposed) of the result, which
// comes back in xmm0-xmm3 or ymm0-ymm1. GCC would expect it in memory, and AVX-512 code in zmm0.
#if defined(__clang__) && !defined(__AVX512F__)
typedef tritexel_float16 TRITEXEL_WIDE(read4_2d)(const image_record*, tritexel_float4 x,
                                                 tritexel_float4 y);
typedef tritexel_float16 TRITEXEL_WIDE(read4_3d)(const image_record*, tritexel_float4 x,
                                                 tritexel_float4 y, tritexel_float4 z);
#endif

#endif  // two-lane vectors
#endif  // __SSE2__

#ifdef __cplusplus
}
#endif

#endif  // TRITEXEL_TRITEXEL_H
