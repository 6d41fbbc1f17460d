// The routines that both kinds of table have. TRITEXEL_LAYOUT says which kind this is.
#pragma once

#include "lanes2d/reads.h"
#include "lanes3d/reads.h"
#include "single/writes.h"
#include "tables/names.h"

namespace tritexel {
namespace {

using TableLayout = TRITEXEL_LAYOUT;

// FAMILY expands this once for each legal key, and `sampler` becomes a template argument, so each
// key gets code of its own. Key 17, for example, defines read4_2d_ff_unnormalized_linear_clamp
// with Sampler(17). The `...` takes the empty argument that FAMILY passes on.
#define READ4_2D(name, sampler, ...)                                      \
  ROUTINE(Float16, name, const image_record* image, Float4 x, Float4 y) { \
    return read4_2d<sampler, TableLayout>(*image, x, y);                  \
  }
FAMILY(read4_2d_ff, floats, read4_2d, READ4_2D, )

#define READ4_3D(name, sampler, ...)                                                \
  ROUTINE(Float16, name, const image_record* image, Float4 x, Float4 y, Float4 z) { \
    return read4_3d<sampler, TableLayout>(*image, x, y, z);                         \
  }
FAMILY(read4_3d_ff, floats, read4_3d, READ4_3D, )

#define READ8_2D(name, sampler, ...)                                                    \
  ROUTINE(tritexel_eight_pixels, name, const image_record* image, Float8 x, Float8 y) { \
    return read8_2d<sampler, TableLayout>(*image, x, y);                                \
  }
FAMILY(read8_2d_ff, floats, read8_2d, READ8_2D, )

ROUTINE(void, write4_2d_fi_clamp_none, const image_record* image, Float4 a, Float4 b, Float4 c,
        Float4 d, Int2 at) {
  write4<TableLayout>(*image, a, b, c, d, at);
}

// The image comes after the four vectors here, but first in the write of four pixels.
// Slot::write8_2d fixes that order, so a change on one side alone does not compile.
ROUTINE(void, write8_2d_fi_clamp_none, Float8 a, Float8 b, Float8 c, Float8 d,
        const image_record* image, Int2 at) {
  write8<TableLayout>(*image, a, b, c, d, at);
}

// It ignores whatever a host passes.
ROUTINE(int, write8_array_2d_fi_clamp_none, ) { return 1; }

}  // namespace
}  // namespace tritexel
