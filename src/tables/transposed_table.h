// The routines and the slot map of a transposed table.
#pragma once

#include "span_transposed/channel_planes.h"
#include "tables/common_routines.h"
#include "tables/single_routines.h"

namespace tritexel {
namespace {

// The output goes to four separate planes. The interleaved table's header defines the same macro
// and family names differently, so a translation unit can include only one of the two.
#define READ_ARRAY(name, sampler, ...)                                                            \
  ROUTINE(int, name, const image_record* image, Float2 origin, Float2 step, int32_t start,        \
          size_t count, float* x, float* y, float* z, float* alpha) {                             \
    return read_array<sampler>(image, origin, step, start, count, ChannelPlanes(x, y, z, alpha)); \
  }
FAMILY(read_array_2d_ff, floats, read_array_transposed, READ_ARRAY, )

ROUTINE(int, write_array_2d_fi_clamp_none, const image_record* image, intptr_t x, intptr_t y,
        size_t count, const float* plane0, const float* plane1, const float* plane2) {
  // Three planes suffice, because a texel does not store alpha.
  return write_array(image, x, y, count, PlaneSource{plane0, plane1, plane2});
}

using TransposedTable = Table<TRITEXEL_TRANSPOSED_SLOTS>;

// A 1D image is read as a 2D image of one row, except where that would blend in the border.
consteval void put_1d_block(TransposedTable& table, int first, const Family& family_2d,
                            tritexel_read_ff* unnormalized, tritexel_read_ff* normalized) {
  // The whole block must come first, as it writes all 256 slots. The two assignments after it then
  // replace keys 17 and 25; in the other order the 2D routines would overwrite them.
  table.put_block(first, family_2d);
  table[first + unnormalized_linear_border] = {.read_ff = unnormalized};
  table[first + normalized_linear_border] = {.read_ff = normalized};
}

consteval void put_one_coordinate_reads(TransposedTable& table) {
  put_1d_block(table, TRITEXEL_TRANSPOSED_READ_1D_FF, read_2d_ff,
               read_1d_ff_unnormalized_linear_clamp, read_1d_ff_normalized_linear_clamp);
  put_1d_block(table, TRITEXEL_TRANSPOSED_READ_1D_ARR_FF, read_2d_arr_ff,
               read_1d_arr_ff_unnormalized_linear_clamp, read_1d_arr_ff_normalized_linear_clamp);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_FF, read_2d_ff);
  table.put_block(TRITEXEL_TRANSPOSED_READ_3D_FF, read_3d_ff);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_ARR_FF, read_2d_arr_ff);
  // In the blocks with integer results, linear keys get a trapping entry instead of a routine. Key
  // 16, for example, gets the one that says read_imagei and read_imageu must use nearest
  // filtering.
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_IF, read_2d_if);
  table.put_block(TRITEXEL_TRANSPOSED_READ_3D_IF, read_3d_if);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_ARR_IF, read_2d_arr_if);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_UF, read_2d_uf);
  table.put_block(TRITEXEL_TRANSPOSED_READ_3D_UF, read_3d_uf);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_ARR_UF, read_2d_arr_uf);
  // In the blocks with integer coordinates only keys 0, 1 and 2 get routines. Key 3 traps as clamp
  // repeat, and key 8 as normalized coordinates.
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_FI, read_2d_fi);
  table.put_block(TRITEXEL_TRANSPOSED_READ_3D_FI, read_3d_fi);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_ARR_FI, read_2d_arr_fi);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_II, read_2d_ii);
  table.put_block(TRITEXEL_TRANSPOSED_READ_3D_II, read_3d_ii);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_ARR_II, read_2d_arr_ii);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_UI, read_2d_ui);
  table.put_block(TRITEXEL_TRANSPOSED_READ_3D_UI, read_3d_ui);
  table.put_block(TRITEXEL_TRANSPOSED_READ_2D_ARR_UI, read_2d_arr_ui);

  // The one exception to the fill rule: this key breaks two rules, and these blocks name the later.
  constexpr int key = TRITEXEL_FILTER_LINEAR | TRITEXEL_ADDRESS_MIRRORED_REPEAT;
  // The key is 20. For integer results `broken_rule` stops at the linear filter, before it looks
  // at mirrored repeat without normalized coordinates.
  constexpr Slot entry = {.illegal = illegal::clamp_mirrored_repeat_must_use_normalized_coords};
  // These assignments must follow the `put_block` calls for the same blocks, which would otherwise
  // put the general entry back. The other blocks with integer results keep that entry.
  table[TRITEXEL_TRANSPOSED_READ_3D_IF + key] = entry;
  table[TRITEXEL_TRANSPOSED_READ_2D_ARR_IF + key] = entry;
}

// Writes have no sampler key, so each takes a single slot. The named member must match the
// routine's signature, or the table does not compile.
consteval void put_writes(TransposedTable& table) {
  table[TRITEXEL_TRANSPOSED_WRITE_2D_FI] = {.write_2d_fi = write_2d_fi_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE_2D_II] = {.write_2d_ii = write_2d_ii_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE_2D_UI] = {.write_2d_ui = write_2d_ui_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE_3D_FI] = {.write_3d_fi = write_3d_fi_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE_3D_II] = {.write_3d_ii = write_3d_ii_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE_3D_UI] = {.write_3d_ui = write_3d_ui_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE4_2D] = {.write4_2d = write4_2d_fi_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE8_2D] = {.write8_2d = write8_2d_fi_clamp_none};
  table[TRITEXEL_TRANSPOSED_WRITE_ARRAY_2D] = {.write_array_transposed =
                                                   write_array_2d_fi_clamp_none};
  // This routine has no parameters and just returns 1, so the slot is filled but writes nothing.
  table[TRITEXEL_TRANSPOSED_WRITE8_ARRAY_2D] = {.write8_array = write8_array_2d_fi_clamp_none};
  table[TRITEXEL_TRANSPOSED_CONVERT_PIXEL] = {.convert_pixel = convert_pixel};
}

// The helpers fill this one table by reference, at compile time. Any slot they leave out stays
// null rather than trapping with a name, so a new slot needs its own line here or in a helper.
consteval TransposedTable transposed_table() {
  TransposedTable table = {};
  put_one_coordinate_reads(table);
  table.put_block(TRITEXEL_TRANSPOSED_READ4_2D, read4_2d_ff);
  table.put_block(TRITEXEL_TRANSPOSED_READ4_3D, read4_3d_ff);
  table.put_block(TRITEXEL_TRANSPOSED_READ8_2D, read8_2d_ff);
  table.put_block(TRITEXEL_TRANSPOSED_READ_ARRAY_2D, read_array_2d_ff);
  put_writes(table);
  return table;
}

}  // namespace
}  // namespace tritexel
