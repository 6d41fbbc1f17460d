// The routines that read or write one pixel. Only the transposed tables have them.
#pragma once

#include "single/linear.h"
#include "single/nearest.h"
#include "single/writes.h"
#include "tables/names.h"

namespace tritexel {
namespace {

template <Sampler sampler, Geometry geometry, class Pixel>
Pixel read(const image_record& image, Float4 at) {
  // The branch not taken is never instantiated. `read_linear` is given no Pixel, which works
  // because only the floats families list linear keys, and their pixel is Float4.
  if constexpr (sampler.linear) {
    return read_linear<sampler, geometry>(image, at);
  } else {
    return read_nearest<sampler, geometry, Pixel>(image, at);
  }
}

// The overloads of `read` differ in the type of `at`, so READ can make the same call for every
// family. Only the address mode is passed on here: the legal keys for integer coordinates are 0, 1
// and 2, which have neither the normalized nor the linear bit.
template <Sampler sampler, Geometry geometry, class Pixel>
Pixel read(const image_record& image, Int4 at) {
  return read_at_integers<sampler.address, geometry, Pixel>(image, at);
}

template <Sampler sampler, Geometry geometry, class Pixel>
Pixel read(const image_record& image, Int2 at) {
  return read<sampler, geometry, Pixel>(image, widen(at));
}

// `geometry` is a bare word such as flat, which the macro completes to Geometry::flat. `Pixel`
// serves both as the return type and as the template argument that selects the conversion.
#define READ(name, sampler, geometry, Pixel, Coordinate)           \
  ROUTINE(Pixel, name, const image_record* image, Coordinate at) { \
    return read<sampler, Geometry::geometry, Pixel>(*image, at);   \
  }
// In each line the first argument names the Family and begins its routines' names, the second
// picks the legal keys, and the third is the Slot member. The rest goes to READ. Families with the
// same signature share a member: the array reads at integers use the 3D one, since both take an
// Int4.
FAMILY(read_2d_ff, floats, read_ff, READ, flat, Float4, Float4)
FAMILY(read_3d_ff, floats, read_ff, READ, volume, Float4, Float4)
FAMILY(read_2d_arr_ff, floats, read_ff, READ, array, Float4, Float4)
FAMILY(read_2d_if, integer_results, read_if, READ, flat, Int4, Float4)
FAMILY(read_3d_if, integer_results, read_if, READ, volume, Int4, Float4)
FAMILY(read_2d_arr_if, integer_results, read_if, READ, array, Int4, Float4)
FAMILY(read_2d_uf, integer_results, read_uf, READ, flat, UInt4, Float4)
FAMILY(read_3d_uf, integer_results, read_uf, READ, volume, UInt4, Float4)
FAMILY(read_2d_arr_uf, integer_results, read_uf, READ, array, UInt4, Float4)
FAMILY(read_2d_fi, integer_coordinates, read_2d_fi, READ, flat, Float4, Int2)
FAMILY(read_3d_fi, integer_coordinates, read_3d_fi, READ, volume, Float4, Int4)
FAMILY(read_2d_arr_fi, integer_coordinates, read_3d_fi, READ, array, Float4, Int4)
FAMILY(read_2d_ii, integer_coordinates, read_2d_ii, READ, flat, Int4, Int2)
FAMILY(read_3d_ii, integer_coordinates, read_3d_ii, READ, volume, Int4, Int4)
FAMILY(read_2d_arr_ii, integer_coordinates, read_3d_ii, READ, array, Int4, Int4)
FAMILY(read_2d_ui, integer_coordinates, read_2d_ui, READ, flat, UInt4, Int2)
FAMILY(read_3d_ui, integer_coordinates, read_3d_ui, READ, volume, UInt4, Int4)
FAMILY(read_2d_arr_ui, integer_coordinates, read_3d_ui, READ, array, UInt4, Int4)

constexpr int unnormalized_linear_border = TRITEXEL_FILTER_LINEAR | TRITEXEL_ADDRESS_BORDER;
// These two are keys 17 and 25 in the list of samplers. They serve both as template arguments
// below and as offsets into a 1D block in `put_1d_block`, so routine and slot cannot drift apart.
constexpr int normalized_linear_border = unnormalized_linear_border | TRITEXEL_NORMALIZED;

// These routines exist for two keys only, so they are defined without FAMILY and belong to no
// Family. `put_1d_block` places them by hand.
#define READ_1D(name, key, geometry)                                          \
  ROUTINE(Float4, name, const image_record* image, Float4 at) {               \
    return read_1d_with_border<Sampler(key), Geometry::geometry>(*image, at); \
  }
READ_1D(read_1d_ff_unnormalized_linear_clamp, unnormalized_linear_border, flat)
READ_1D(read_1d_ff_normalized_linear_clamp, normalized_linear_border, flat)
READ_1D(read_1d_arr_ff_unnormalized_linear_clamp, unnormalized_linear_border, array)
READ_1D(read_1d_arr_ff_normalized_linear_clamp, normalized_linear_border, array)

#define WRITE(name, Pixel, Coordinate)                                         \
  ROUTINE(void, name, const image_record* image, Pixel pixel, Coordinate at) { \
    write(*image, pixel, at);                                                  \
  }
WRITE(write_2d_fi_clamp_none, Float4, Int2)
WRITE(write_2d_ii_clamp_none, Int4, Int2)
WRITE(write_2d_ui_clamp_none, UInt4, Int2)
WRITE(write_3d_fi_clamp_none, Float4, Int4)
WRITE(write_3d_ii_clamp_none, Int4, Int4)
WRITE(write_3d_ui_clamp_none, UInt4, Int4)

ROUTINE(void, convert_pixel, const void* pixel, void* texel) { pixel_to_texel(pixel, texel); }

}  // namespace
}  // namespace tritexel
