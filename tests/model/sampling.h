// Addressing and filtering, and the one-coordinate and four-lane reads made of them.
#pragma once

#include "tests/model/pixel.h"

namespace model {

using Point = std::array<float, 3>;
using Index = std::array<int32_t, 3>;
using Lanes = std::array<float, 4>;

// The texels that a sample takes along one axis. A tap outside the image gives the border pixel.
struct Taps {
  int64_t first = 0;
  int64_t second = 0;
  float weight = 0;  // of `second`

  [[nodiscard]] bool differ() const { return first != second; }
};

// Address mode none leaves it to the caller to keep the taps inside the image.
bool is_permitted(Sampler sampler, float coordinate, int size);

// Repeat and mirrored repeat may return anything for NaN and the infinities.
bool is_defined(Sampler sampler, float coordinate);

Taps taps(Sampler sampler, float coordinate, int size);

// Blends x and then y within slice `z`; an axis that is not blended takes its first tap.
Pixel bilinear(const Image& image, Taps x, bool blend_x, Taps y, bool blend_y, int64_t z = 0);

Pixel read(const Image& image, Sampler sampler, Geometry geometry, Point at);
Pixel read_index(const Image& image, Sampler sampler, Geometry geometry, Index at);
Group read4(const Image& image, Sampler sampler, Lanes x, Lanes y);
Group read4(const Image& image, Sampler sampler, Lanes x, Lanes y, Lanes z);

}  // namespace model
