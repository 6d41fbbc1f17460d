// The sibling of memset that this platform's C library lacks.
#pragma once

#include "simd/vectors.h"

namespace tritexel {
namespace {

// Repeats the four bytes at `pattern` over a range whose length is a multiple of four.
inline void fill_with_pattern(void* to, const void* pattern, size_t bytes) {
  const auto word = load<uint32_t>(pattern);
  for (size_t done = 0; done < bytes; done += sizeof word) {
    store(static_cast<char*>(to) + done, word);
  }
}

}  // namespace
}  // namespace tritexel
