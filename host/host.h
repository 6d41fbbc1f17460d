// A stand-in for the OpenCL host: it loads the library, describes images and calls slots.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/wide_calls.h"
#include "tritexel/tritexel.h"

namespace host {

enum class Build { sse3, sse41, avx10 };
inline constexpr Build all_builds[] = {Build::sse3, Build::sse41, Build::avx10};

const char* tag(Build build);  // as it ends the names of the build's tables and routines
bool processor_runs(Build build);
Build best_build();

// The two tables of one build. They live as long as their Library.
struct Tables {
  const tritexel_routine* interleaved;
  const tritexel_routine* transposed;
  const WideCalls* wide;
};

// For the families whose convention is the same in every build; `Tables::wide` calls the others.
template <class Signature>
Signature* as(tritexel_routine slot) {
  return reinterpret_cast<Signature*>(slot);
}

// Throws std::runtime_error when the library or one of its tables is missing.
class Library {
 public:
  explicit Library(const std::string& path);
  [[nodiscard]] Tables tables(Build build) const;

 private:
  [[nodiscard]] const tritexel_routine* table(const std::string& name) const;

  std::unique_ptr<void, int (*)(void*)> handle_;
};

// The two constant pools, filled with the values that the library expects.
struct Pools {
  Pools();

  alignas(16) std::byte constants[TRITEXEL_CONSTANTS_BYTES] = {};
  alignas(16) std::byte constants2[TRITEXEL_CONSTANTS2_BYTES] = {};
};

inline constexpr size_t texel_bytes = 12;

struct Shape {
  int width = 1;
  int height = 1;
  int depth = 1;  // or layer count
  uint64_t row_pitch = uint64_t{texel_bytes} * width;
  uint64_t slice_pitch = row_pitch * height;
};

// The record points at `texels` and `pools`, which must outlive it.
image_record describe(void* texels, const Shape& shape, const Pools& pools);

}  // namespace host
