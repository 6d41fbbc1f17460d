/*
 * Predicts what each slot of the function tables should hold and which record fields its routine
 * reads. The list in all_families() gives the blocks, and broken_rule() judges a key;
 * legal_samplers() and routine_name() both rest on that verdict, so they cannot disagree. The
 * uses_ predicates then tell without_unused_fields() what to keep. The only shared state is the
 * constant list, so calls may come in any order.
 */
#include "tests/support/slots.h"

#include <cmath>
#include <stdexcept>

namespace tests {
namespace {

// A key may break several rules, and the first one tested gives the name: key 27 is repeat,
// normalized and linear, yet reports repeat. Only keys 0, 1 and 2 pass.
const char* broken_index_rule(Sampler sampler) {
  if (sampler.address() == Address::repeat) return "integer_coords_may_not_use_clamp_repeat";
  if (sampler.address() == Address::mirror) {
    return "integer_coords_may_not_use_clamp_mirrored_repeat";
  }
  if (sampler.normalized()) return "integer_coords_may_not_use_normalized_coords";
  return sampler.linear() ? "integer_coords_must_use_nearest_filter_mode" : nullptr;
}

const char* broken_coordinate_rule(const Family& family, Sampler sampler) {
  // This key breaks two rules, and the signed 3D and 2D-array blocks alone report the later one.
  constexpr Sampler unnormalized_linear_mirror{20};
  const bool exception = family.kind == Kind::signed_integer && family.has_slices() &&
                         sampler == unnormalized_linear_mirror;
  // The exception only changes the name: key 20 falls through to the mirror rule below and stays
  // illegal.
  if (family.kind != Kind::floating && sampler.linear() && !exception) {
    return "read_imagei_and_read_imageu_must_use_nearest_filter_mode";
  }
  // Relies on repeat and mirror being the last address modes, 3 and 4. Float pixels end up with 16
  // legal keys, integer pixels with 8.
  if (sampler.normalized() || sampler.address() < Address::repeat) return nullptr;
  return sampler.address() == Address::repeat ? "clamp_repeat_must_use_normalized_coords"
                                              : "clamp_mirrored_repeat_must_use_normalized_coords";
}

// Null for a legal key.
const char* broken_rule(const Family& family, int key) {
  // Tests run from the high bits down, so the order matters: key 69 is reported for its mip mode
  // although 69 % 8 is 5 too. The two helpers see only keys below 32 with address modes 0 to 4.
  if (key >= 192) return "unknown_mip_mode";
  if (key >= 128) return "anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
  if (key >= 64) return "linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0";
  if (key >= 48) return "unknown_filter_mode";
  if (key >= 32) return "anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0";
  if (key % 8 >= 5) return "unknown_address_mode";
  return family.integer_coordinates ? broken_index_rule({key})
                                    : broken_coordinate_rule(family, {key});
}

// The 1D blocks have readers of their own for linear clamp to border alone.
const char* geometry_word(Geometry geometry, Sampler sampler) {
  // Both arrays are indexed by Geometry and must follow its order. A line family gets 1d at key 17
  // but 2d at key 16.
  const char* const own[] = {"1d", "2d", "3d", "1d_arr", "2d_arr"};
  const char* const borrowed[] = {"2d", "2d", "3d", "2d_arr", "2d_arr"};
  const bool has_own = sampler.linear() && sampler.address() == Address::border;
  return (has_own ? own : borrowed)[static_cast<int>(geometry)];
}

bool has_linear_paths(const Family& family, Sampler sampler) {
  return family.operation == Operation::read_array &&
         (sampler == model::linear_border || sampler == model::linear_edge);
}

bool uses_size(const Family& family, Sampler sampler, int axis) {
  // The third axis of a layered image picks the layer and ignores the filter: float coordinates
  // need its size under every sampler, integer ones unless the address mode is none.
  if (axis == 2 && family.has_layers()) {
    return !family.integer_coordinates || sampler.address() != Address::none;
  }
  if (family.integer_coordinates) return false;
  // Unnormalized linear reads without clamping or with clamp to border do without the size, except
  // on the linear paths of read_array. For a plain read, key 17 gives false and key 18 true.
  return !sampler.linear() || sampler.normalized() || sampler.address() == Address::edge ||
         has_linear_paths(family, sampler);
}

bool uses_max_index(const Family& family, Sampler sampler, int axis) {
  if (axis == 2 && family.has_layers()) return family.integer_coordinates;
  return sampler.address() != Address::none && (family.integer_coordinates || sampler.linear());
}

// Only single reads and interleaved nearest read4 or read8 depend on the build. A nearest read4 of
// an interleaved plane needs the pool in every build but sse3.
bool uses_constants(const Family& family, Sampler sampler, host::Build build) {
  const bool sse3 = build == host::Build::sse3;
  if (!family.reads()) return false;
  if (family.operation == Operation::read_array) return true;
  if (family.operation == Operation::read) {
    return sse3 ? family.has_layers() && uses_size(family, sampler, 2) : sampler.linear();
  }
  if (family.geometry == Geometry::volume) return false;
  return sampler.linear() || !sse3 || family.layout == Layout::transposed;
}

bool uses_constants2(const Family& family, Sampler sampler) {
  if (!family.reads()) return family.kind == Kind::unsigned_integer;
  if (family.operation != Operation::read_array) return false;
  return has_linear_paths(family, sampler) ||
         (!sampler.linear() && sampler.address() == Address::border);
}

}  // namespace

std::vector<Sampler> Family::legal_samplers() const {
  std::vector<Sampler> samplers;
  // A write has one slot, so key 0 is its only candidate; it passes the index rules because writes
  // are listed with integer coordinates.
  for (int key = 0; key < (reads() ? 256 : 1); ++key) {
    if (broken_rule(*this, key) == nullptr) samplers.push_back({key});
  }
  return samplers;
}

const std::vector<Family>& all_families() {
  using enum Layout;
  using enum Operation;
  using enum Geometry;
  using enum Kind;
  // A read block takes 256 slots and a write one, which fixes the next first slot: 513 + 256 =
  // 769, then 769 + 1 = 770. Transposed slot 5896 is skipped because the pixel conversion sits
  // there.
  static const std::vector<Family> families = {
      {interleaved, 0, read4},
      {interleaved, 256, read4, volume},
      {interleaved, 512, write4, plane, floating, true},
      {interleaved, 513, read_array},
      {interleaved, 769, write_array, plane, floating, true},
      {interleaved, 770, read8},
      {interleaved, 1026, write8, plane, floating, true},
      {transposed, 0, read, line},
      {transposed, 256, read, plane, floating, true},
      {transposed, 512, read},
      {transposed, 768, read4},
      {transposed, 1024, read, volume, floating, true},
      {transposed, 1280, read, volume},
      {transposed, 1536, read4, volume},
      {transposed, 1792, read, line_array},
      {transposed, 2048, read, plane_array, floating, true},
      {transposed, 2304, read, plane_array},
      {transposed, 2560, write, plane, floating, true},
      {transposed, 2561, write4, plane, floating, true},
      {transposed, 2562, write, volume, floating, true},
      {transposed, 2563, read_array},
      {transposed, 2819, write_array, plane, floating, true},
      {transposed, 2820, read, plane, signed_integer, true},
      {transposed, 3076, read, plane, signed_integer},
      {transposed, 3332, read, volume, signed_integer, true},
      {transposed, 3588, read, volume, signed_integer},
      {transposed, 3844, read, plane_array, signed_integer, true},
      {transposed, 4100, read, plane_array, signed_integer},
      {transposed, 4356, write, plane, signed_integer, true},
      {transposed, 4357, write, volume, signed_integer, true},
      {transposed, 4358, read, plane, unsigned_integer, true},
      {transposed, 4614, read, plane, unsigned_integer},
      {transposed, 4870, read, volume, unsigned_integer, true},
      {transposed, 5126, read, volume, unsigned_integer},
      {transposed, 5382, read, plane_array, unsigned_integer, true},
      {transposed, 5638, read, plane_array, unsigned_integer},
      {transposed, 5894, write, plane, unsigned_integer, true},
      {transposed, 5895, write, volume, unsigned_integer, true},
      {transposed, 5897, read8},
      {transposed, 6153, write8, plane, floating, true},
  };
  return families;
}

// Finds a family of float pixels; of the reads, one with float coordinates.
const Family& family(Layout layout, Operation operation, Geometry geometry) {
  for (const Family& f : all_families()) {
    // Integer coordinates rule out reads only, since every write has them. A transposed plane read
    // thus passes over slot 256 and finds the family at 512.
    if (f.kind != Kind::floating || (f.reads() && f.integer_coordinates)) continue;
    if (f.layout == layout && f.operation == operation && f.geometry == geometry) return f;
  }
  throw std::invalid_argument("no such family");
}

std::string table_name(Layout layout, host::Build build) {
  return std::string(layout == Layout::transposed ? "__FunctionTableTransposed_"
                                                  : "__FunctionTable_") +
         host::tag(build);
}

std::string routine_name(const Family& family, int key, host::Build build) {
  const char* const operations[] = {"read",  "read4",  "read8",  "read_array",
                                    "write", "write4", "write8", "write_array"};
  const char* const modes[] = {"_none", "", "_edge", "_repeat", "_mirrored_repeat"};
  // Illegal entries carry no geometry or build tag, so many slots share a name. Returning here
  // also keeps key % 8 inside modes.
  if (const char* rule = broken_rule(family, key)) {
    return std::string("__illegal_sampler_mode__") + rule;
  }
  const Sampler sampler{key};
  std::string name = std::string("__") + operations[static_cast<int>(family.operation)] + "_" +
                     geometry_word(family.geometry, sampler) + "_" +
                     "fiu"[static_cast<int>(family.kind)] +
                     (family.integer_coordinates ? "i" : "f");
  // Legal integer-coordinate keys are all unnormalized and nearest, so the name omits both words:
  // slot 2560 gives __write_2d_fi_clamp_none_transposed_tovan_quse_ and the tag.
  if (!family.integer_coordinates) {
    name += sampler.normalized() ? "_normalized" : "_unnormalized";
    name += sampler.linear() ? "_linear" : "_nearest";
  }
  return name + "_clamp" + modes[key % 8] +
         (family.layout == Layout::transposed ? "_transposed" : "") + "_tovan_quse_" +
         host::tag(build);
}

image_record without_unused_fields(image_record record, const Family& family, Sampler sampler,
                                   host::Build build) {
  const int axes = family.has_slices() ? 3 : 2;
  for (int axis = 0; axis < 4; ++axis) {
    // NaN spreads through arithmetic, so a size used against expectation tends to spoil the
    // result. The fourth element is garbage for every family, the third for those without slices.
    if (axis >= axes || !uses_size(family, sampler, axis)) record.size[axis] = NAN;
    if (axis >= axes || !uses_max_index(family, sampler, axis)) record.max_index[axis] = -77;
  }
  if (axes == 2) record.slice_pitch = 0x7654321076543210;
  if (!uses_constants(family, sampler, build)) record.constants = nullptr;
  if (!uses_constants2(family, sampler)) record.constants2 = nullptr;
  return record;
}

}  // namespace tests
