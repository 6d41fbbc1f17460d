// The two orders in which four pixels travel. A "group" is sixteen floats in a layout's order.
#pragma once

#include "simd/vectors.h"
#include "texel/codec.h"
#include "texel/pools.h"
#include "texel/run.h"

namespace tritexel {
namespace {

// Four pixels or colours, one after another, before a layout has arranged them.
using Pixels = Float16;

// Channel c of lane k is float 4k + c.
struct Interleaved {
  // Of texels that were cut out of longer loads. Only lane 3 counts.
  static Float4 run_alpha(const image_record& image) { return pool::pixel_alpha(image); }

  static Float16 from_pixels(Pixels pixels) { return pixels; }

  static Float16 from_colours(Pixels colours, Float4 alpha) {
    return shuffle<0, 1, 2, 19, 4, 5, 6, 23, 8, 9, 10, 27, 12, 13, 14, 31>(
        colours, join(alpha, alpha, alpha, alpha));
  }

  static Float16 from_run(const Run& run, Float4 alpha) {
    const Float4 a = part<0>(run.head), b = part<1>(run.head), c = run.tail;
    return join(with_alpha(a, alpha), with_alpha(shuffle<3, 4, 5, 6>(a, b), alpha),
                with_alpha(shuffle<2, 3, 4, 5>(b, c), alpha), shuffle<1, 2, 3, 7>(c, alpha));
  }

  static Run to_run(Float4 p0, Float4 p1, Float4 p2, Float4 p3) {
    return {join(shuffle<0, 1, 2, 4>(p0, p1), shuffle<1, 2, 4, 5>(p1, p2)),
            shuffle<2, 4, 5, 6>(p2, p3)};
  }

  // Overlapping loads do most of the shuffling.
  static Float16 copy_run(const char* first, Float4 alpha) {
    const char* last_pair = first + 2 * texel_bytes;
    return join(with_alpha(load_left_of_pair(first), alpha),
                with_alpha(load_left_of_pair(first + texel_bytes), alpha),
                with_alpha(load_left_of_pair(last_pair), alpha),
                with_alpha(load_right_of_pair(last_pair), alpha));
  }

  static Float16 from_reversed_run(const Run& run, Float4 alpha) {
    const Float16 group = from_run(run, alpha);
    return join(part<3>(group), part<2>(group), part<1>(group), part<0>(group));
  }

  static tritexel_eight_pixels eight_lanes(Float16 low, Float16 high) {
    return {{part<0>(low), part<1>(low), part<2>(low), part<3>(low),  //
             part<0>(high), part<1>(high), part<2>(high), part<3>(high)}};
  }
};

// Channel c of lane k is float 4c + k.
struct Transposed {
  // Of texels that were cut out of longer loads. Each lane has its own.
  static Float4 run_alpha(const image_record& image) { return pool::one(image); }

  static Float16 from_pixels(Pixels pixels) {
    const Float4 xy01 = shuffle<0, 4, 1, 5>(part<0>(pixels), part<1>(pixels));
    const Float4 zw01 = shuffle<2, 6, 3, 7>(part<0>(pixels), part<1>(pixels));
    const Float4 xy23 = shuffle<0, 4, 1, 5>(part<2>(pixels), part<3>(pixels));
    const Float4 zw23 = shuffle<2, 6, 3, 7>(part<2>(pixels), part<3>(pixels));
    return join(shuffle<0, 1, 4, 5>(xy01, xy23), shuffle<2, 3, 6, 7>(xy01, xy23),
                shuffle<0, 1, 4, 5>(zw01, zw23), shuffle<2, 3, 6, 7>(zw01, zw23));
  }

  static Float16 from_colours(Pixels colours, Float4 alpha) {
    const Float16 group = from_pixels(colours);
    return join(part<0>(group), part<1>(group), part<2>(group), alpha);
  }

  // Every shuffle takes two lanes from each operand, which is one instruction at every level.
  static Float16 from_run(const Run& run, Float4 alpha) {
    const Float4 xyzx = part<0>(run.head), yzxy = part<1>(run.head), zxyz = run.tail;
    const Float4 yz01 = shuffle<1, 2, 4, 5>(xyzx, yzxy);
    const Float4 xy23 = shuffle<2, 3, 5, 6>(yzxy, zxyz);
    return join(shuffle<0, 3, 4, 6>(xyzx, xy23), shuffle<0, 2, 5, 7>(yz01, xy23),
                shuffle<1, 3, 4, 7>(yz01, zxyz), alpha);
  }

  static Run to_run(Float4 x, Float4 y, Float4 z, Float4 /*alpha*/) {
    const Float4 x02_y02 = shuffle<0, 2, 4, 6>(x, y);
    const Float4 z02_x13 = shuffle<0, 2, 5, 7>(z, x);
    const Float4 y13_z13 = shuffle<1, 3, 5, 7>(y, z);
    return {join(shuffle<0, 2, 4, 6>(x02_y02, z02_x13), shuffle<0, 2, 5, 7>(y13_z13, x02_y02)),
            shuffle<1, 3, 5, 7>(z02_x13, y13_z13)};
  }

  static Float16 copy_run(const char* first, Float4 alpha) {
    return from_run(load_run(first), alpha);
  }

  static Float16 from_reversed_run(const Run& run, Float4 alpha) {
    const Float16 group = from_run(run, alpha);
    return join(shuffle<3, 2, 1, 0>(group), shuffle<7, 6, 5, 4>(group),
                shuffle<11, 10, 9, 8>(group), alpha);
  }

  static tritexel_eight_pixels eight_lanes(Float16 low, Float16 high) {
    return {{part<0>(low), part<0>(high), part<1>(low), part<1>(high),  //
             part<2>(low), part<2>(high), part<3>(low), part<3>(high)}};
  }
};

}  // namespace
}  // namespace tritexel
