// Which sampler keys a block serves, and what stands in the slots of the others.
#pragma once

#include "texel/sampler.h"
#include "tritexel/tritexel.h"

namespace tritexel {
namespace {

// An entry's name, as a debugger shows it, is the only report of what was wrong. Every table has
// its own copies, and only of the entries that it uses.
namespace illegal {

#define ILLEGAL_SAMPLER(rule)                            \
  void rule() __asm__("__illegal_sampler_mode__" #rule); \
  void rule() { __builtin_trap(); }

ILLEGAL_SAMPLER(linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0)
ILLEGAL_SAMPLER(anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0)
ILLEGAL_SAMPLER(unknown_mip_mode)
ILLEGAL_SAMPLER(anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0)
ILLEGAL_SAMPLER(unknown_filter_mode)
ILLEGAL_SAMPLER(unknown_address_mode)
ILLEGAL_SAMPLER(clamp_repeat_must_use_normalized_coords)
ILLEGAL_SAMPLER(clamp_mirrored_repeat_must_use_normalized_coords)
ILLEGAL_SAMPLER(integer_coords_may_not_use_clamp_repeat)
ILLEGAL_SAMPLER(integer_coords_may_not_use_clamp_mirrored_repeat)
ILLEGAL_SAMPLER(integer_coords_may_not_use_normalized_coords)
ILLEGAL_SAMPLER(integer_coords_must_use_nearest_filter_mode)
ILLEGAL_SAMPLER(read_imagei_and_read_imageu_must_use_nearest_filter_mode)

}  // namespace illegal

enum class BlockClass { floats, integer_coordinates, integer_results };

// The entry for the first rule that `key` breaks, or null if it is legal.
consteval tritexel_routine broken_rule(BlockClass block, int key) {
  using namespace illegal;
  const int mip_mode = key >> 6, filter = key >> 4 & 3;
  if (mip_mode == 1) return linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0;
  if (mip_mode == 2) return anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0;
  if (mip_mode == 3) return unknown_mip_mode;
  if (filter == 2) return anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0;
  if (filter == 3) return unknown_filter_mode;

  const auto [address, normalized, linear] = Sampler(key);
  if (address > Address::mirrored_repeat) return unknown_address_mode;
  const bool repeat = address == Address::repeat, mirrored = address == Address::mirrored_repeat;
  if (block == BlockClass::integer_coordinates) {
    if (repeat) return integer_coords_may_not_use_clamp_repeat;
    if (mirrored) return integer_coords_may_not_use_clamp_mirrored_repeat;
    if (normalized) return integer_coords_may_not_use_normalized_coords;
    if (linear) return integer_coords_must_use_nearest_filter_mode;
  }
  if (block == BlockClass::integer_results && linear) {
    return read_imagei_and_read_imageu_must_use_nearest_filter_mode;
  }
  if (repeat && !normalized) return clamp_repeat_must_use_normalized_coords;
  if (mirrored && !normalized) return clamp_mirrored_repeat_must_use_normalized_coords;
  return nullptr;
}

}  // namespace
}  // namespace tritexel
