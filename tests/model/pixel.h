// Pixels, images and samplers as the reference model sees them. The model is plain scalar code
// that shares nothing with the library, not even its header.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace model {

// Channels are kept as bits: on 32-bit x86 a float returned by value loses its signalling NaN.
using Pixel = std::array<uint32_t, 4>;
using Group = std::array<Pixel, 4>;

// Wildcards in an expected pixel. No test stores them, and no integer conversion yields them.
inline constexpr uint32_t any_nan = 0x7FC0A001;
inline constexpr uint32_t anything = 0x7FC0A003;

inline constexpr Pixel border = {};
inline constexpr Pixel undefined = {anything, anything, anything, anything};

constexpr uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
constexpr float value(uint32_t bits) { return std::bit_cast<float>(bits); }

bool matches(const Pixel& expected, const Pixel& actual);
Pixel lerp(const Pixel& a, const Pixel& b, float weight);

// Toward zero; -2^31 for whatever does not fit.
int32_t truncate(float value);

enum class Kind { floating, signed_integer, unsigned_integer };
Pixel convert_read(Kind kind, Pixel texel);
Pixel convert_written(Kind kind, Pixel pixel);

struct Image {
  std::byte* data;
  std::array<int, 3> size;
  uint64_t row_pitch;
  uint64_t slice_pitch;

  [[nodiscard]] std::byte* address(int64_t x, int64_t y, int64_t z = 0) const;
  [[nodiscard]] Pixel texel(int64_t x, int64_t y, int64_t z = 0) const;  // `border` outside
  void store(const Pixel& pixel, int64_t x, int64_t y, int64_t z = 0) const;
};

enum class Layout { interleaved, transposed };
inline constexpr Layout both_layouts[] = {Layout::interleaved, Layout::transposed};

enum class Geometry { line, plane, volume, line_array, plane_array };
enum class Address { none, border, edge, repeat, mirror };

struct Sampler {
  int key;

  [[nodiscard]] constexpr Address address() const { return static_cast<Address>(key & 7); }
  [[nodiscard]] constexpr bool normalized() const { return (key & 8) != 0; }
  [[nodiscard]] constexpr bool linear() const { return (key & 16) != 0; }
  constexpr bool operator==(const Sampler&) const = default;
};

// Unnormalized unless the name says otherwise; the repeating modes are always normalized.
inline constexpr Sampler nearest_none{0}, nearest_border{1}, nearest_edge{2};
inline constexpr Sampler normalized_nearest_border{9}, nearest_repeat{11}, nearest_mirror{12};
inline constexpr Sampler linear_none{16}, linear_border{17}, linear_edge{18};
inline constexpr Sampler linear_repeat{27}, linear_mirror{28};

}  // namespace model
