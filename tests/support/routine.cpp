/*
 * Calls the library's routines through the addresses in its tables, and converts arguments and
 * results from and to Pixels. The constructor finds the slot for a build, family and sampler;
 * reading and writing then choose the exact function type from the family's kind, slices, layout
 * and operation. Span calls run on fenced buffers shared by all Routine objects, so what one call
 * leaves there lasts only until the next claim. A wrong result code from a span call, or filler
 * changed by a span read, raises an exception.
 */
#include "tests/support/routine.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tests/support/fenced.h"

namespace tests {
namespace {

using host::as;
using std::bit_cast;

FencedBuffer& buffer(int plane) {
  static FencedBuffer buffers[4];
  // Interleaved spans use buffer 0 alone; transposed reads use all four and transposed writes the
  // first three.
  return buffers[plane];
}

void require(bool condition, const char* complaint) {
  if (!condition) throw std::runtime_error(complaint);
}

// The helpers below deduce the vector types from the signature: the sanitizer insists that
// each routine is called through its exact type.
template <class Vector>
Vector to_vector(const void* from) {
  // The vector may be narrower than the source and then takes its leading lanes, where bit_cast
  // would demand equal sizes.
  Vector vector;
  std::memcpy(&vector, from, sizeof vector);
  return vector;
}

template <class Result, class At>
Pixel call(Result (*read)(const image_record*, At), const image_record& image, const Pixel& at) {
  return bit_cast<Pixel>(read(&image, to_vector<At>(at.data())));
}

template <class Value, class At>
void call(void (*write)(const image_record*, Value, At), const image_record& image,
          const Pixel& pixel, const tritexel_int4& at) {
  write(&image, bit_cast<Value>(pixel), to_vector<At>(&at));
}

template <class Float, class Signed, class Unsigned, class... Arguments>
auto call_by_kind(Kind kind, tritexel_routine slot, const Arguments&... arguments) {
  if (kind == Kind::floating) return call(as<Float>(slot), arguments...);
  if (kind == Kind::signed_integer) return call(as<Signed>(slot), arguments...);
  return call(as<Unsigned>(slot), arguments...);
}

}  // namespace

const host::Library& library() {
  // Made on the first call and kept until the program ends, so routines can hold bare addresses
  // from its tables.
  static const host::Library loaded(TRITEXEL_LIBRARY);
  return loaded;
}

Pixels unpack(Layout layout, const void* floats, size_t lanes) {
  Pixels pixels(lanes);
  for (size_t k = 0; k < lanes; ++k) {
    for (size_t c = 0; c < 4; ++c) {
      // Of four lanes, pixel 1's channel 2 is value 6 when interleaved and value 9 when
      // transposed.
      const size_t position = layout == Layout::interleaved ? 4 * k + c : lanes * c + k;
      std::memcpy(&pixels[k][c], static_cast<const std::byte*>(floats) + 4 * position, 4);
    }
  }
  return pixels;
}

std::vector<uint32_t> pack_values(Layout layout, const Pixels& pixels) {
  const size_t lanes = pixels.size();
  std::vector<uint32_t> values(4 * lanes);
  for (size_t k = 0; k < lanes; ++k) {
    for (size_t c = 0; c < 4; ++c) {
      // Eight interleaved pixels are stored in the order 0, 4, 1, 5, 2, 6, 3, 7: pixel 5 begins at
      // value 1 * 8 + 4 = 12. Four pixels keep their order, as k / 4 is 0.
      const size_t in_pixel_order = k % 4 * lanes + k / 4 * 4 + c;
      values[layout == Layout::interleaved ? in_pixel_order : lanes * c + k] = pixels[k][c];
    }
  }
  return values;
}

Routine::Routine(host::Build build, const Family& family, Sampler sampler)
    : build_(build), family_(family), sampler_(sampler) {
  const host::Tables tables = library().tables(build);
  const auto* table = family.layout == Layout::interleaved ? tables.interleaved : tables.transposed;
  // The key is an offset from the family's first slot, so the sampler has to be one that is legal
  // for the family.
  address_ = table[family.first_slot + sampler.key];
  wide_ = tables.wide;
}

std::string Routine::describe() const {
  return table_name(family_.layout, build_) + "[" +
         std::to_string(family_.first_slot + sampler_.key) + "], " +
         routine_name(family_, sampler_.key, build_);
}

image_record Routine::pared_down(const image_record& record) const {
  return without_unused_fields(record, family_, sampler_, build_);
}

Pixel Routine::read(const image_record& image, const Pixel& at) const {
  if (!family_.integer_coordinates) {
    return call_by_kind<tritexel_read_ff, tritexel_read_if, tritexel_read_uf>(family_.kind,
                                                                              address_, image, at);
  }
  if (family_.has_slices()) {
    return call_by_kind<tritexel_read_3d_fi, tritexel_read_3d_ii, tritexel_read_3d_ui>(
        family_.kind, address_, image, at);
  }
  return call_by_kind<tritexel_read_2d_fi, tritexel_read_2d_ii, tritexel_read_2d_ui>(
      family_.kind, address_, image, at);
}

Pixels Routine::read_lanes(const image_record& image, const Coordinates& at) const {
  const auto& [x, y, z] = at;
  float result[32];
  if (family_.operation == Operation::read8) {
    wide_->read8_2d(address_, &image, 8, x.data(), y.data(), result);
  } else if (family_.has_slices()) {
    wide_->read4_3d(address_, &image, 4, x.data(), y.data(), z.data(), result);
  } else {
    wide_->read4_2d(address_, &image, 4, x.data(), y.data(), result);
  }
  // The number of lanes is taken from x, which must hold eight values for a read8 and four
  // otherwise.
  return unpack(family_.layout, result, x.size());
}

Pixels Routine::read_span(const image_record* image, const model::Span& span) const {
  const auto origin = bit_cast<tritexel_float2>(span.origin);
  const auto step = bit_cast<tritexel_float2>(span.step);
  // Whole groups of four are claimed and returned, so the result can be longer than the span's
  // count.
  const size_t pixels = 4 * span.groups();
  const size_t slack = span.count % 2 * 16;  // so that 32-byte alignment is not a given
  if (family_.layout == Layout::interleaved) {
    auto* out = reinterpret_cast<tritexel_float4*>(buffer(0).claim(16 * pixels, slack));
    auto* read = as<tritexel_read_array_interleaved>(address_);
    require(read(image, origin, step, span.start, span.count, out) == 0, "result is not 0");
    // With slack the 16 bytes after the array are open, so an overrun into them does not fault and
    // is caught here, as is a store just before the array.
    require(buffer(0).surroundings_intact(), "stored outside the pixel array");
    return unpack(Layout::interleaved, out, pixels);
  }
  float* out[4];
  for (int c = 0; c < 4; ++c) out[c] = reinterpret_cast<float*>(buffer(c).claim(4 * pixels, slack));
  auto* read = as<tritexel_read_array_transposed>(address_);
  require(read(image, origin, step, span.start, span.count, out[0], out[1], out[2], out[3]) == 0,
          "result is not 0");
  Pixels result(pixels);
  for (int c = 0; c < 4; ++c) {
    require(buffer(c).surroundings_intact(), "stored outside a plane");
    for (size_t k = 0; k < pixels; ++k) std::memcpy(&result[k][c], out[c] + k, 4);
  }
  return result;
}

void Routine::write(const image_record& image, const Pixels& pixels, const model::Index& at) const {
  const auto [x, y, z] = at;
  // INT32_MIN fills the lane that holds no coordinate, so that a routine using it would go far
  // astray.
  const tritexel_int4 index = {x, y, z, INT32_MIN};
  if (family_.operation == Operation::write_array) return write_span(image, pixels, x, y);
  if (family_.operation == Operation::write && family_.has_slices()) {
    return call_by_kind<tritexel_write_3d_fi, tritexel_write_3d_ii, tritexel_write_3d_ui>(
        family_.kind, address_, image, pixels[0], index);
  }
  if (family_.operation == Operation::write) {
    return call_by_kind<tritexel_write_2d_fi, tritexel_write_2d_ii, tritexel_write_2d_ui>(
        family_.kind, address_, image, pixels[0], index);
  }
  tritexel_float4 v[8];
  // v has room for eight pixels, as many as a write8 takes; a write4 fills the first half.
  std::memcpy(v, pack_values(family_.layout, pixels).data(), 16 * pixels.size());
  if (family_.operation == Operation::write8) {
    return wide_->write8_2d(address_, &image, 8, x, y, reinterpret_cast<const float*>(v));
  }
  // In the transposed layout the four vectors are channels; in the interleaved one they are
  // pixels.
  as<tritexel_write4_2d>(address_)(&image, v[0], v[1], v[2], v[3], tritexel_int2{x, y});
}

void Routine::write_span(const image_record& image, const Pixels& pixels, int x, int y) const {
  const size_t count = pixels.size();
  if (family_.layout == Layout::interleaved) {
    // Without slack the source ends at the fence, so reading past the last pixel faults.
    auto* source = reinterpret_cast<tritexel_float4*>(buffer(0).claim(16 * count));
    for (size_t k = 0; k < count; ++k) source[k] = bit_cast<tritexel_float4>(pixels[k]);
    auto* write = as<tritexel_write_array_interleaved>(address_);
    return require(write(&image, x, y, count, source) == 1, "result is not 1");
  }
  // The planes need alignment only for whole groups from an aligned first texel.
  const uint64_t texel = reinterpret_cast<uintptr_t>(image.data) + y * image.row_pitch + 12ULL * x;
  // As count is unsigned, -count % 4 is the number of pixels missing from the last group. A count
  // of 5 gives 3 and a slack of 12 bytes, and 20 + 12 = 32 puts the plane's start on a 16-byte
  // boundary. In the other cases the plane ends right at the fence, whatever its alignment.
  const size_t slack = texel % 16 == 0 && count >= 4 ? -count % 4 * 4 : 0;
  // The fourth channel is not handed to the routine, so its value in `pixels` has no effect here.
  float* in[3];
  for (int c = 0; c < 3; ++c) {
    in[c] = reinterpret_cast<float*>(buffer(c).claim(4 * count, slack));
    for (size_t k = 0; k < count; ++k) std::memcpy(in[c] + k, &pixels[k][c], 4);
  }
  auto* write = as<tritexel_write_array_transposed>(address_);
  require(write(&image, x, y, count, in[0], in[1], in[2]) == 1, "result is not 1");
}

std::vector<Routine> routines(host::Build build, std::initializer_list<Operation> operations) {
  std::vector<Routine> found;
  for (const Family& f : all_families()) {
    if (std::count(operations.begin(), operations.end(), f.operation) == 0) continue;
    // Families keep the order of all_families, with one routine for each sampler that is legal for
    // the family.
    for (const Sampler sampler : f.legal_samplers()) found.emplace_back(build, f, sampler);
  }
  return found;
}

}  // namespace tests
