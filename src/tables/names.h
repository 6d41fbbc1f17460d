// Macros that spell the routines' names. They need TRITEXEL_BUILD, the build's tag, and
// TRITEXEL_LAYOUT_TAG, which is "_transposed" or "".
#pragma once

#include "tables/table.h"

// Starts the definition of a local function whose symbol is exactly the routine's name. `used`
// keeps the routines that sit in no slot.
#define ROUTINE(Result, name, ...)                                               \
  [[gnu::used]] Result name(__VA_ARGS__) __asm__("__" #name TRITEXEL_LAYOUT_TAG  \
                                                 "_tovan_quse_" TRITEXEL_BUILD); \
  Result name(__VA_ARGS__)

// For each class of block, its legal keys and their part of a name.
// clang-format off
#define SAMPLERS_integer_coordinates(X, ...)                    \
  X(0, clamp_none, __VA_ARGS__)                                 \
  X(1, clamp, __VA_ARGS__)                                      \
  X(2, clamp_edge, __VA_ARGS__)

#define SAMPLERS_integer_results(X, ...)                        \
  X(0, unnormalized_nearest_clamp_none, __VA_ARGS__)            \
  X(1, unnormalized_nearest_clamp, __VA_ARGS__)                 \
  X(2, unnormalized_nearest_clamp_edge, __VA_ARGS__)            \
  X(8, normalized_nearest_clamp_none, __VA_ARGS__)              \
  X(9, normalized_nearest_clamp, __VA_ARGS__)                   \
  X(10, normalized_nearest_clamp_edge, __VA_ARGS__)             \
  X(11, normalized_nearest_clamp_repeat, __VA_ARGS__)           \
  X(12, normalized_nearest_clamp_mirrored_repeat, __VA_ARGS__)

#define SAMPLERS_floats(X, ...)                                 \
  SAMPLERS_integer_results(X, __VA_ARGS__)                      \
  X(16, unnormalized_linear_clamp_none, __VA_ARGS__)            \
  X(17, unnormalized_linear_clamp, __VA_ARGS__)                 \
  X(18, unnormalized_linear_clamp_edge, __VA_ARGS__)            \
  X(24, normalized_linear_clamp_none, __VA_ARGS__)              \
  X(25, normalized_linear_clamp, __VA_ARGS__)                   \
  X(26, normalized_linear_clamp_edge, __VA_ARGS__)              \
  X(27, normalized_linear_clamp_repeat, __VA_ARGS__)            \
  X(28, normalized_linear_clamp_mirrored_repeat, __VA_ARGS__)

#define FAMILY_ROUTINE(key, sampler, family, DEFINE, ...) \
  DEFINE(family##_##sampler, Sampler(key), __VA_ARGS__)
#define FAMILY_READER(key, sampler, family, signature) {key, {.signature = family##_##sampler}},

// Defines a routine for each legal sampler, with DEFINE(name, sampler, ...), and lists them in a
// Family. `signature` is their member of Slot.
#define FAMILY(family, block, signature, DEFINE, ...)           \
  SAMPLERS_##block(FAMILY_ROUTINE, family, DEFINE, __VA_ARGS__) \
  constexpr Family family = {BlockClass::block,                 \
                             {SAMPLERS_##block(FAMILY_READER, family, signature)}};
// clang-format on
