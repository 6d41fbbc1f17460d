#include "tests/support/random.h"

#include <cstdlib>
#include <string>

namespace tests {
namespace {

uint64_t setting(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::stoull(text) : fallback;
}

}  // namespace

uint64_t seed() { return setting("TRITEXEL_SEED", 1); }

// CTest sets the second variable to suit each of its entries.
int rounds() {
  return static_cast<int>(setting("TRITEXEL_ROUNDS", setting("TRITEXEL_DEFAULT_ROUNDS", 100)));
}

}  // namespace tests
