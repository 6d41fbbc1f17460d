// Images and buffers that border on inaccessible pages, so that a stray access faults.
#pragma once

#include <string>

#include "host/host.h"
#include "tests/model/pixel.h"
#include "tests/support/random.h"

namespace tests {

inline constexpr size_t page = 4096;
inline constexpr std::byte filler{0xA5};  // in every accessible byte that holds no texel

// Address space that is inaccessible until opened, with a spare page at both ends.
class Reservation {
 public:
  explicit Reservation(size_t bytes);
  ~Reservation();
  Reservation(const Reservation&) = delete;
  Reservation& operator=(const Reservation&) = delete;

  [[nodiscard]] std::byte* begin() const { return begin_; }
  [[nodiscard]] std::byte* end() const { return begin_ + bytes_; }

 private:
  size_t bytes_;
  std::byte* begin_;
};

class FencedBuffer {
 public:
  FencedBuffer();

  // `bytes` bytes of filler that end `slack` bytes before the fence.
  std::byte* claim(size_t bytes, size_t slack = 0);
  [[nodiscard]] bool surroundings_intact() const;

 private:
  static constexpr size_t margin = 64;

  Reservation memory_{16 * page};
  std::byte* claimed_ = nullptr;
  size_t bytes_ = 0;
};

enum class Fence { before, after };

enum class Texels {
  ordinary,  // finite and not zero: blending one with itself changes nothing
  special,   // many are zeros, infinities, NaN, denormals or near the integer limits
};

using Size = std::array<int, 3>;

// With this pitch a row of up to a page has fences of its own.
inline constexpr uint64_t fenced_pitch = 2 * page;

struct Placement {
  Size size;
  Fence fence = Fence::after;  // of the first or last row; of all, if the pitches are whole pages
  uint64_t row_pitch = fenced_pitch;
  uint64_t slice_pitch = row_pitch * size[1];
};

// Mostly rows with their own fences; otherwise packed, padded or at an odd pitch.
Placement random_placement(Random& random, Size largest);

class FencedImage : public model::Image {
 public:
  // Only the ends of a very long axis are filled: its middle reads as zeros and costs no memory.
  // With very many rows or slices, there are no fences between them.
  FencedImage(const Placement& placement, Texels texels, Random random = Random());

  [[nodiscard]] bool ordinary() const { return texels_ == Texels::ordinary; }
  [[nodiscard]] image_record record() const;
  [[nodiscard]] std::string describe() const;

  void fill(const model::Pixel& pixel) const;
  void close_row(int y, int z = 0) const;  // needs fenced rows

  // Compares every accessible byte with an image of the same placement.
  [[nodiscard]] bool same_bytes(const FencedImage& other) const;

  host::Pools pools;

 private:
  template <class Visit>
  void for_each_row(Visit visit) const;

  Reservation memory_;
  Fence fence_;
  Texels texels_;
};

}  // namespace tests
