// Calls a slot of any family with the model's types, and gives results in pixel order.
#pragma once

#include <vector>

#include "tests/model/span.h"
#include "tests/support/slots.h"

namespace tests {

using model::Pixel;
using Pixels = std::vector<Pixel>;

// The x, y and z of four or eight lanes.
using Coordinates = std::array<std::vector<float>, 3>;

const host::Library& library();

// Turns the floats of a four- or eight-lane result into pixels.
Pixels unpack(Layout layout, const void* floats, size_t lanes);

// The four value vectors of write4 or write8, one after the other.
std::vector<uint32_t> pack_values(Layout layout, const Pixels& pixels);

class Routine {
 public:
  Routine(host::Build build, const Family& family, Sampler sampler = {});

  [[nodiscard]] const Family& family() const { return family_; }
  [[nodiscard]] Sampler sampler() const { return sampler_; }
  [[nodiscard]] tritexel_routine address() const { return address_; }
  [[nodiscard]] std::string describe() const;
  [[nodiscard]] image_record pared_down(const image_record& record) const;

  // `at` holds the bits of floats or of integers, as the family takes them.
  [[nodiscard]] Pixel read(const image_record& image, const Pixel& at) const;
  [[nodiscard]] Pixels read_lanes(const image_record& image, const Coordinates& at) const;

  // Reads into fenced buffers. Throws if the result is not 0 or a byte beside them changes.
  [[nodiscard]] Pixels read_span(const image_record* image, const model::Span& span) const;

  // Span writes take their pixels from fenced buffers, and throw if the result is not 1.
  void write(const image_record& image, const Pixels& pixels, const model::Index& at) const;

 private:
  void write_span(const image_record& image, const Pixels& pixels, int x, int y) const;

  host::Build build_;
  Family family_;
  Sampler sampler_;
  tritexel_routine address_;
  const host::WideCalls* wide_;
};

// One routine for each legal slot of the families with these operations.
std::vector<Routine> routines(host::Build build, std::initializer_list<Operation> operations);

}  // namespace tests
