// Calls to the families whose vectors travel differently with and without AVX.
#pragma once

#include "tritexel/tritexel.h"

namespace host {

// Everything goes through memory here, so the caller's own flags do not matter. Each function
// handles `pixels` pixels, a multiple of the slot's lane count, with one call after another. The
// floats of the results, or of the value vectors, follow one another in the order of the calls.
struct WideCalls {
  using Read2d = void(tritexel_routine slot, const image_record* image, size_t pixels,
                      const float* x, const float* y, float* results);
  using Read3d = void(tritexel_routine slot, const image_record* image, size_t pixels,
                      const float* x, const float* y, const float* z, float* results);
  using Write = void(tritexel_routine slot, const image_record* image, size_t pixels, int x, int y,
                     const float* values);

  Read2d* read4_2d;
  Read3d* read4_3d;
  Read2d* read8_2d;
  Write* write8_2d;
};

extern const WideCalls sse_calls;
extern const WideCalls avx_calls;

}  // namespace host
