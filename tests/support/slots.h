// The slot maps and routine names, spelled out here so that they check the public header too.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"
#include "tests/model/pixel.h"

namespace tests {

using model::Address;
using model::Geometry;
using model::Kind;
using model::Layout;
using model::Sampler;

enum class Operation { read, read4, read8, read_array, write, write4, write8, write_array };

// A block of 256 reads, or the single slot of a write.
struct Family {
  Layout layout;
  int first_slot;
  Operation operation;
  Geometry geometry = Geometry::plane;
  Kind kind = Kind::floating;
  bool integer_coordinates = false;

  [[nodiscard]] bool reads() const { return operation < Operation::write; }
  [[nodiscard]] bool has_slices() const { return geometry >= Geometry::volume; }
  [[nodiscard]] bool has_layers() const { return geometry > Geometry::volume; }
  [[nodiscard]] std::vector<Sampler> legal_samplers() const;
};

const std::vector<Family>& all_families();
const Family& family(Layout layout, Operation operation, Geometry geometry = Geometry::plane);

inline constexpr int convert_pixel_slot = 5896;
inline constexpr int write8_array_slot = 6154;
constexpr int slot_count(Layout layout) { return layout == Layout::interleaved ? 1027 : 6155; }

std::string table_name(Layout layout, host::Build build);

// What belongs in the slot: a routine or an illegal-sampler entry. Writes take key 0.
std::string routine_name(const Family& family, int key, host::Build build);

// The record with garbage in each field that the routine has no use for, and null for each pool.
image_record without_unused_fields(image_record record, const Family& family, Sampler sampler,
                                   host::Build build);

}  // namespace tests
