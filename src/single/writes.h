// Every write. None checks its coordinates, and each changes exactly the bytes of its texels.
#pragma once

#include "texel/codec.h"
#include "texel/layouts.h"
#include "texel/run.h"

namespace tritexel {
namespace {

inline char* texel_address(const image_record& image, Int2 at) {
  const auto [lane] = to_scalars(widen(at));
  return texel_address(image, lane[0], lane[1]);
}

template <class Pixel>
void write(const image_record& image, Pixel pixel, Int2 at) {
  store_texel(texel_address(image, at), convert_for_write(image, pixel));
}

template <class Pixel>
void write(const image_record& image, Pixel pixel, Int4 at) {
  store_texel(texel_address(image, at[0], at[1], at[2]), convert_for_write(image, pixel));
}

inline void pixel_to_texel(const void* pixel, void* texel) {
  store_texel(static_cast<char*>(texel), load<Float4>(pixel));
}

template <class Layout>
void write4(const image_record& image, Float4 a, Float4 b, Float4 c, Float4 d, Int2 at) {
  store_run(texel_address(image, at), Layout::to_run(a, b, c, d));
}

// In both layouts the low halves of the vectors are the first four pixels.
template <class Layout>
void write8(const image_record& image, Float8 a, Float8 b, Float8 c, Float8 d, Int2 at) {
  char* texels = texel_address(image, at);
  store_run(texels, Layout::to_run(part<0>(a), part<0>(b), part<0>(c), part<0>(d)));
  store_run(texels + run_bytes, Layout::to_run(part<1>(a), part<1>(b), part<1>(c), part<1>(d)));
}

// The sources of a span write: pixel i, or the four from i on.
struct PixelSource {
  const Float4* pixels;

  [[nodiscard]] Float4 pixel(size_t i) const { return pixels[i]; }
  [[nodiscard]] Run run(size_t i) const {
    return Interleaved::to_run(pixel(i), pixel(i + 1), pixel(i + 2), pixel(i + 3));
  }
};

struct PlaneSource {
  const float *x, *y, *z;  // at any alignment

  [[nodiscard]] Float4 pixel(size_t i) const {
    const Float4 xy = shuffle<0, 4, 1, 5>(load_one_lane(x + i), load_one_lane(y + i));
    return shuffle<0, 1, 4, 5>(xy, load_one_lane(z + i));
  }
  [[nodiscard]] Run run(size_t i) const {
    return Transposed::to_run(load<Float4>(x + i), load<Float4>(y + i), load<Float4>(z + i), {});
  }
};

template <class Source>
int write_array(const image_record* image, intptr_t x, intptr_t y, size_t count, Source source) {
  if (count == 0) return 1;
  char* texels = texel_address(*image, x, y);
  size_t i = 0;
  const auto write_one = [&] { store_texel(texels + texel_bytes * i, source.pixel(i)); };
  // Up to three single texels bring the runs to a 16-byte boundary, where no store straddles two
  // cache lines. Each moves the address down by 4, modulo 16.
  const size_t head = min(count, reinterpret_cast<uintptr_t>(texels) % 16 / 4);
  for (; i < head; ++i) write_one();
#pragma unroll 2
  for (; i + 4 <= count; i += 4) store_run(texels + texel_bytes * i, source.run(i));
  for (; i < count; ++i) write_one();
  return 1;
}

}  // namespace
}  // namespace tritexel
