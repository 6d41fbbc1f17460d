// Seeded random numbers, the same in every preset and standard library.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tests {

uint64_t seed();  // TRITEXEL_SEED in the environment
int rounds();     // TRITEXEL_ROUNDS: how many images a seeded test draws

class Random {
 public:
  // Each round has its own stream, so a longer run repeats a shorter one.
  explicit Random(int round = 0) : state_(seed() * 1000003 + round) {}

  uint32_t word() {
    state_ = state_ * 6364136223846793005 + 1442695040888963407;
    const uint64_t mixed = (state_ ^ state_ >> 31) * 0xD6E8FEB86659FD93;
    return mixed >> 32;
  }

  int between(int low, int high) { return low + static_cast<int>(word() % (high - low + 1)); }
  bool one_in(int n) { return word() % n == 0; }
  float fraction() { return static_cast<float>(word() >> 8) * 0x1p-24f; }

  template <class T>
  T pick(std::initializer_list<T> choices) {
    return choices.begin()[word() % choices.size()];
  }

 private:
  uint64_t state_;
};

}  // namespace tests
