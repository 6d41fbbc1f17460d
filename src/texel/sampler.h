// What a routine is specialised for.
#pragma once

#include "tritexel/tritexel.h"

namespace tritexel {
namespace {

enum class Address { none, border, edge, repeat, mirrored_repeat };

// A sampler key, taken apart. The filter is 0 or 1 and the mip mode 0 in every legal key.
struct Sampler {
  consteval explicit Sampler(int key)
      : address(static_cast<Address>(key & 7)),
        normalized((key & TRITEXEL_NORMALIZED) != 0),
        linear((key & TRITEXEL_FILTER_LINEAR) != 0) {}

  Address address;
  bool normalized;
  bool linear;
};

// Lanes 0 and 1 of a coordinate are x and y. These say what lane 2 is.
enum class Geometry {
  flat,    // nothing
  volume,  // z, addressed and filtered like x and y
  array,   // a layer number, which the sampler does not affect
};

// The lanes that the sampler applies to, one bit each.
constexpr unsigned sampled_lanes(Geometry geometry) {
  return geometry == Geometry::volume ? 0b111 : 0b011;
}

}  // namespace
}  // namespace tritexel
