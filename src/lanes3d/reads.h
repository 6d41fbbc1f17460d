// Four-lane reads of 3D images. They read no pool, and they blend every axis of every lane.
#pragma once

#include "texel/addressing.h"
#include "texel/gather.h"

namespace tritexel {
namespace {

// Unlike the 2D read, this looks for no contiguous run: the byte offsets of slice, row and column
// are summed lane by lane, and the gather serves every group.
template <Sampler sampler, class Layout>
Float16 read4_nearest(const image_record& image, Float4 at_x, Float4 at_y, Float4 at_z) {
  const Int4 x = nearest_index<sampler>(at_x, axis<0>(image).size);
  const Int4 y = nearest_index<sampler>(at_y, axis<1>(image).size);
  const Int4 z = nearest_index<sampler>(at_z, axis<2>(image).size);
  return gather_nearest<sampler.address, Layout>(
      image.data, along(z, image.slice_pitch) + along(y, image.row_pitch) + columns(x));
}

template <Sampler sampler, class Layout>
Float16 read4_trilinear(const image_record& image, Float4 at_x, Float4 at_y, Float4 at_z) {
  const Taps x = linear_taps<sampler>(at_x, axis<0>(image));
  const Taps y = linear_taps<sampler>(at_y, axis<1>(image));
  const Taps z = linear_taps<sampler>(at_z, axis<2>(image));
  // Takes the x blend as a parameter so that both filters below share the y and z steps. The slice
  // offset is added before `x_blend` sees the rows: slice 2 at a pitch of 4096 adds 8192 bytes.
  const auto across_y_and_z = [&](auto x_blend) {
    // With `true`, taps that coincide are blended too, so an infinity can come out as NaN where
    // the one-coordinate read would skip the axis.
    return blend_taps(z, true, [&](Int4 slice) {
      return across_y(y, true, image.row_pitch)(
          [&](const Places& rows) { return x_blend(rows + along(slice, image.slice_pitch)); });
    });
  };
  // One border tap, on any axis of any lane, sends all four lanes through `filter_with_border`.
  if (sampler.address == Address::border &&
      any(touch_border(x) | touch_border(y) | touch_border(z))) {
    return filter_with_border<Layout>(image.data, x, true, across_y_and_z);
  }
  return filter_inside<Layout>(image.data, x, true, across_y_and_z);
}

template <Sampler sampler, class Layout>
Float16 read4_3d(const image_record& image, Float4 x, Float4 y, Float4 z) {
  if constexpr (sampler.linear) {
    return read4_trilinear<sampler, Layout>(image, x, y, z);
  } else {
    return read4_nearest<sampler, Layout>(image, x, y, z);
  }
}

}  // namespace
}  // namespace tritexel
