/*
 * Turns a shared library and plain float buffers into what callers need to invoke a slot. A
 * `Library` opens the file and looks up the two tables of a build by name, pairing them with the
 * wide calls that match its vector convention. `describe` builds an image record around the
 * caller's texels and a filled `Pools`. Callers should check `processor_runs` first, as `tables`
 * does not.
 */
#include "host/host.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

namespace host {
namespace {

// Fills one 16-byte pool entry with four lanes. The type of `first` decides whether integers or
// floats are stored.
template <class Lane>
void put(std::byte* entry, Lane first, Lane increment = 0) {
  for (int k = 0; k < 4; ++k) {
    const Lane lane = first + increment * static_cast<Lane>(k);
    std::memcpy(entry + k * sizeof lane, &lane, sizeof lane);
  }
}

}  // namespace

const char* tag(Build build) {
  // These strings complete the exported table names, so they must match the library's symbols
  // exactly.
  if (build == Build::avx10) return "AVX10";
  return build == Build::sse41 ? "SSE41" : "SSE3";
}

bool processor_runs(Build build) {
  if (build == Build::avx10) return __builtin_cpu_supports("avx");
  if (build == Build::sse41) return __builtin_cpu_supports("sse4.1");
  return __builtin_cpu_supports("sse2");
}

Build best_build() {
  if (processor_runs(Build::avx10)) return Build::avx10;
  return processor_runs(Build::sse41) ? Build::sse41 : Build::sse3;
}

// On failure the handle is null, and `unique_ptr` then skips `dlclose`.
Library::Library(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW), dlclose) {
  if (!handle_) throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
}

Tables Library::tables(Build build) const {
  return {table(std::string("__FunctionTable_") + tag(build)),
          table(std::string("__FunctionTableTransposed_") + tag(build)),
          build == Build::avx10 ? &avx_calls : &sse_calls};
}

const tritexel_routine* Library::table(const std::string& name) const {
  const void* table = dlsym(handle_.get(), name.c_str());
  if (table == nullptr) throw std::runtime_error("the library has no table " + name);
  return static_cast<const tritexel_routine*>(table);
}

Pools::Pools() {
  put(constants + TRITEXEL_CONSTANTS_HALF, 0.5f);
  put(constants + TRITEXEL_CONSTANTS_ONE, 1.0f);
  put(constants + TRITEXEL_CONSTANTS_WHOLE_THRESHOLD, 0x1p23f);
  // With an increment of 1 the lanes become 0, 1, 2, 3.
  put(constants + TRITEXEL_CONSTANTS_LANE_NUMBERS, 0, 1);
  put(constants + TRITEXEL_CONSTANTS_FOUR, 4.0f);
  put(constants2 + TRITEXEL_CONSTANTS2_LOW_16_BITS, 0xFFFF);
  put(constants2 + TRITEXEL_CONSTANTS2_MAGNITUDE_BITS, 0x7FFFFFFF);
  put(constants2 + TRITEXEL_CONSTANTS2_TWO_TO_16, 65536.0f);
}

image_record describe(void* texels, const Shape& shape, const Pools& pools) {
  const tritexel_int4 size = {shape.width, shape.height, shape.depth, 1};
  // Missing axes have size 1 and so a highest index of 0: a 64 by 64 image gives 63, 63, 0, 0.
  return {.max_index = size - 1,
          .size = __builtin_convertvector(size, tritexel_float4),
          .row_pitch = shape.row_pitch,
          .slice_pitch = shape.slice_pitch,
          .data = texels,
          .constants = pools.constants,
          .constants2 = pools.constants2};
}

}  // namespace host
