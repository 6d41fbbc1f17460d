/*
 * Turns coordinates into texel indices and weights, then fetches and blends the texels. Each axis
 * is handled alone: the coordinate is folded or clamped into texel units, split into two taps and
 * a weight, and the taps are brought back into the image as the address mode asks. The readers
 * then combine the axes, x innermost and z outermost. Whether an axis is blended matters even when
 * its taps coincide, since a blend of a texel with itself turns infinity into NaN and -0.0 into
 * +0.0.
 */
#include "tests/model/sampling.h"

#include <algorithm>
#include <cmath>

namespace model {
namespace {

// A NaN coordinate becomes the bound.
float at_most(float coordinate, float bound) { return coordinate < bound ? coordinate : bound; }
float at_least(float coordinate, float bound) { return coordinate > bound ? coordinate : bound; }

float in_texels(Sampler sampler, float c, float size) {
  const float scale = sampler.normalized() ? size : 1.0f;
  switch (sampler.address()) {
    case Address::edge:
      // The upper bound comes first, so NaN lands on the far edge and not on 0.
      return at_least(at_most(c, sampler.normalized() ? 1.0f : size), 0.0f) * scale;
    case Address::repeat:
      // A tiny negative c such as -1e-10 rounds to exactly 1 here, which gives u == size;
      // nearest_tap folds that back to texel 0.
      return (c - std::floor(c)) * scale;
    case Address::mirror:
      // For c = 1.25 the nearest even number is 2, so the result is 0.75 of the size.
      return std::fabs(c - 2 * std::nearbyint(c * 0.5f)) * scale;
    default:
      return c * scale;
  }
}

int64_t nearest_tap(Address address, float u, float size) {
  switch (address) {
    case Address::none:
      return truncate(at_most(u, size - 1));
    case Address::border:
      // NaN fails both comparisons and so counts as outside.
      return u >= 0 && u < size ? truncate(u) : -1;
    case Address::repeat:
      return u == size ? 0 : truncate(u);
    default:
      // Clamping and mirroring can both yield u == size, which belongs to the last texel.
      return u == size ? truncate(u) - 1 : truncate(u);
  }
}

int64_t fixed_up(Address address, int64_t tap, int size) {
  switch (address) {
    case Address::none:
      return tap;
    case Address::border:  // so two taps beyond the end coincide, and two before the start do not
      return tap >= size ? -1 : tap;
    case Address::repeat:
      // The lower tap can be -1, which adding the size turns into the last texel.
      return (tap + size) % size;
    default:
      return std::clamp<int64_t>(tap, 0, size - 1);
  }
}

int64_t layer(float coordinate, int layers) {
  const auto last = static_cast<float>(layers - 1);
  // Layers round to nearest with ties to even, so 0.5 picks layer 0 and 1.5 picks layer 2; NaN
  // picks the last one.
  return truncate(at_least(at_most(std::nearbyint(coordinate), last), 0.0f));
}

bool is_array(Geometry geometry) {
  return geometry == Geometry::line_array || geometry == Geometry::plane_array;
}

// One axis of a one-coordinate read. Nothing is blended within a row or slice of the border, so
// a NaN weight on a lower axis does not show there.
template <class Fetch>
Pixel along(Taps axis, bool blend, Fetch fetch) {
  const Pixel first = axis.first < 0 ? border : fetch(axis.first);
  if (!blend) return first;
  return lerp(first, axis.second < 0 ? border : fetch(axis.second), axis.weight);
}

Pixel read_row(const Image& image, Taps x, int64_t y, int64_t z) {
  return along(x, x.differ(), [&](int64_t column) { return image.texel(column, y, z); });
}

// The linear clamp-to-border readers of 1D images and 1D arrays.
Pixel read_line(const Image& image, Taps x, int64_t y, int64_t z) {
  // For a NaN x both taps are negative yet differ, so without this return two border pixels would
  // be blended with a NaN weight and give NaN in place of 0.
  if (y < 0 || (x.first < 0 && x.second < 0)) return border;
  return read_row(image, x, y, z);
}

}  // namespace

bool is_permitted(Sampler sampler, float coordinate, int size) {
  if (sampler.address() != Address::none) return true;
  const auto extent = static_cast<float>(size);
  const float u = in_texels(sampler, coordinate, extent);
  // The linear range keeps both taps inside. The nearest test is negated so that NaN passes, and
  // values between -1 and 0 pass because they truncate to texel 0.
  return sampler.linear() ? u >= 0.5f && u <= extent - 0.5f : !(u <= -1.0f);
}

bool is_defined(Sampler sampler, float coordinate) {
  // Relies on the enumerators' order: none, border and edge come before the repeating modes.
  return sampler.address() < Address::repeat || std::isfinite(coordinate);
}

Taps taps(Sampler sampler, float coordinate, int size) {
  const float u = in_texels(sampler, coordinate, static_cast<float>(size));
  if (!sampler.linear()) {
    const int64_t tap = nearest_tap(sampler.address(), u, static_cast<float>(size));
    return {tap, tap};
  }
  const float shifted = u - 0.5f;
  const float whole = std::floor(shifted);
  const int64_t first = truncate(whole);
  // For u = 2.25 the taps are 1 and 2 with weight 0.75; for u = 2.5 both are 2. NaN differs from
  // itself, so it still counts as a blend.
  const int64_t second = whole != shifted ? first + 1 : first;
  return {fixed_up(sampler.address(), first, size), fixed_up(sampler.address(), second, size),
          shifted - whole};
}

Pixel bilinear(const Image& image, Taps x, bool blend_x, Taps y, bool blend_y, int64_t z) {
  const auto row = [&](int64_t j) {
    const Pixel left = image.texel(x.first, j, z);
    return blend_x ? lerp(left, image.texel(x.second, j, z), x.weight) : left;
  };
  return blend_y ? lerp(row(y.first), row(y.second), y.weight) : row(y.first);
}

Pixel read(const Image& image, Sampler sampler, Geometry geometry, Point at) {
  const bool volume = geometry == Geometry::volume;
  if (!is_defined(sampler, at[0]) || !is_defined(sampler, at[1])) return undefined;
  if (volume && !is_defined(sampler, at[2])) return undefined;

  const Taps x = taps(sampler, at[0], image.size[0]);
  const Taps y = taps(sampler, at[1], image.size[1]);
  Taps z = volume ? taps(sampler, at[2], image.size[2]) : Taps{};
  // Equal taps keep layers from being blended.
  if (is_array(geometry)) z.first = z.second = layer(at[2], image.size[2]);

  if (sampler.linear() && sampler.address() == Address::border) {
    if (geometry == Geometry::line) return read_line(image, x, y.first, 0);
    if (geometry == Geometry::line_array) return read_line(image, x, 0, z.first);
  }
  // At x = 0 on a width of 4 the taps are 3 and 0. Such a wrapped pair makes lines and planes
  // blend y as well, even if both rows are the same.
  const bool wraps = sampler.address() == Address::repeat && x.second < x.first;
  const bool blend_y = y.differ() || (wraps && !volume && !is_array(geometry));
  return along(z, z.differ(), [&](int64_t slice) {
    return along(y, blend_y, [&](int64_t row) { return read_row(image, x, row, slice); });
  });
}

Pixel read_index(const Image& image, Sampler sampler, Geometry geometry, Index at) {
  if (geometry == Geometry::plane) at[2] = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // The layer of an array is clamped in each address mode; otherwise an index outside gives the
    // border pixel.
    if (sampler.address() == Address::edge || (axis == 2 && is_array(geometry))) {
      at[axis] = std::clamp(at[axis], 0, image.size[axis] - 1);
    }
  }
  return image.texel(at[0], at[1], at[2]);
}

// An axis is blended in all four lanes or in none. An undefined lane may tip that decision either
// way, so beside one the other lanes hold only for texels that blending with themselves preserves.
Group read4(const Image& image, Sampler sampler, Lanes x, Lanes y) {
  std::array<Taps, 4> columns;
  std::array<Taps, 4> rows;
  bool blend_x = false;
  bool blend_y = false;
  // Both flags need the taps of all four lanes, so no texel is fetched until this loop is done.
  for (int k = 0; k < 4; ++k) {
    columns[k] = taps(sampler, x[k], image.size[0]);
    rows[k] = taps(sampler, y[k], image.size[1]);
    blend_x |= columns[k].differ();
    blend_y |= rows[k].differ();
  }
  Group group;
  for (int k = 0; k < 4; ++k) {
    const bool defined = is_defined(sampler, x[k]) && is_defined(sampler, y[k]);
    group[k] = defined ? bilinear(image, columns[k], blend_x, rows[k], blend_y) : undefined;
  }
  return group;
}

Group read4(const Image& image, Sampler sampler, Lanes x, Lanes y, Lanes z) {
  Group group;
  for (int k = 0; k < 4; ++k) {
    group[k] = read(image, sampler, Geometry::volume, {x[k], y[k], z[k]});
    // In the linear case the value from read serves only to spot an undefined lane. It is replaced
    // by one blended on all three axes, whether or not their taps differ.
    if (!sampler.linear() || group[k] == undefined) continue;
    const Taps column = taps(sampler, x[k], image.size[0]);
    const Taps row = taps(sampler, y[k], image.size[1]);
    const Taps slice = taps(sampler, z[k], image.size[2]);
    group[k] = lerp(bilinear(image, column, true, row, true, slice.first),
                    bilinear(image, column, true, row, true, slice.second), slice.weight);
  }
  return group;
}

}  // namespace model
