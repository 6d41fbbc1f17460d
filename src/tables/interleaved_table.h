// The routines and the slot map of an interleaved table.
#pragma once

#include "single/linear.h"
#include "span_interleaved/pixel_array.h"
#include "tables/common_routines.h"

namespace tritexel {
namespace {

// The caller's buffer is wrapped in a PixelArray, which is how `read_array` learns the form of its
// output. The image goes on as a pointer, and the result of `read_array` is returned unchanged.
#define READ_ARRAY(name, sampler, ...)                                                     \
  ROUTINE(int, name, const image_record* image, Float2 origin, Float2 step, int32_t start, \
          size_t count, Float4* pixels) {                                                  \
    return read_array<sampler>(image, origin, step, start, count, PixelArray{pixels});     \
  }
FAMILY(read_array_2d_ff, floats, read_array_interleaved, READ_ARRAY, )

ROUTINE(int, write_array_2d_fi_clamp_none, const image_record* image, intptr_t x, intptr_t y,
        size_t count, const Float4* pixels) {
  return write_array(image, x, y, count, PixelSource{pixels});
}

// In no slot. Behind it is the code with which this table's clamp-to-edge span read takes one
// pixel.
ROUTINE(Float4, read_2d_ff_unnormalized_linear_clamp_edge, const image_record* image, Float4 at) {
  // Neither the normalized bit nor a mip mode is set, so this is key 18 of the floats block and
  // `at` is in texels.
  return read_one_pixel<Sampler(TRITEXEL_FILTER_LINEAR | TRITEXEL_ADDRESS_EDGE)>(*image, at);
}

// Runs wholly at compile time. A slot that nothing below assigns stays null, because `= {}`
// initializes the first member of each Slot.
consteval auto interleaved_table() {
  Table<TRITEXEL_INTERLEAVED_SLOTS> table = {};
  // Each block takes 256 consecutive slots, one for each key, so key 24 sits 24 slots after the
  // block's first.
  table.put_block(TRITEXEL_INTERLEAVED_READ4_2D, read4_2d_ff);
  table.put_block(TRITEXEL_INTERLEAVED_READ4_3D, read4_3d_ff);
  table.put_block(TRITEXEL_INTERLEAVED_READ8_2D, read8_2d_ff);
  table.put_block(TRITEXEL_INTERLEAVED_READ_ARRAY_2D, read_array_2d_ff);
  table[TRITEXEL_INTERLEAVED_WRITE4_2D] = {.write4_2d = write4_2d_fi_clamp_none};
  table[TRITEXEL_INTERLEAVED_WRITE8_2D] = {.write8_2d = write8_2d_fi_clamp_none};
  table[TRITEXEL_INTERLEAVED_WRITE_ARRAY_2D] = {.write_array_interleaved =
                                                    write_array_2d_fi_clamp_none};
  return table;
}

}  // namespace
}  // namespace tritexel
