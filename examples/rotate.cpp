// Rotates a small picture under four address modes and saves the results side by side.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "host/host.h"

namespace {

constexpr int side = 64;    // of the picture
constexpr int panel = 256;  // of each result; a multiple of 4, as span reads store whole groups
constexpr int address_modes[] = {TRITEXEL_ADDRESS_BORDER, TRITEXEL_ADDRESS_EDGE,
                                 TRITEXEL_ADDRESS_REPEAT, TRITEXEL_ADDRESS_MIRRORED_REPEAT};
constexpr int canvas_width = panel * std::size(address_modes);

// A white F, which shows every turn and mirror, on a colour gradient.
std::vector<float> make_picture() {
  // Each character covers 8 by 8 texels: at x = 17 the column is 17 * 8 / 64 = 2.
  const char* const letter[] = {"        ", "  ####  ", "  #     ", "  ###   ",
                                "  #     ", "  #     ", "  #     ", "        "};
  std::vector<float> texels;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float red = static_cast<float>(x) / side, green = static_cast<float>(y) / side;
      const bool ink = letter[y * 8 / side][x * 8 / side] == '#';
      texels.insert(texels.end(), {ink ? 1 : red, ink ? 1 : green, ink ? 1 : 0.5f});
    }
  }
  return texels;
}

// Each row of the panel is a line through the source: one span read and one span write.
void rotate(const host::Tables& tables, const image_record& source, int address_mode,
            const image_record& canvas, int left) {
  // The flags occupy separate bits, so they can be combined: clamp to border gives 1 + 8 + 16 =
  // 25, and the read slot is 513 + 25 = 538.
  const sampler_key key = address_mode | TRITEXEL_NORMALIZED | TRITEXEL_FILTER_LINEAR;
  auto* read = host::as<tritexel_read_array_interleaved>(
      tables.interleaved[TRITEXEL_INTERLEAVED_READ_ARRAY_2D + key]);
  auto* write = host::as<tritexel_write_array_interleaved>(
      tables.interleaved[TRITEXEL_INTERLEAVED_WRITE_ARRAY_2D]);

  // In normalized units the picture is 1 wide, so a panel spans 2.5 pictures. The excess is what
  // makes the address modes visible.
  const float angle = 0.4f, scale = 2.5f / panel;
  const tritexel_float2 across = {std::cos(angle) * scale, std::sin(angle) * scale};
  // `across` after a quarter turn, with the same length, so the picture is not sheared or
  // stretched.
  const tritexel_float2 down = {-across[1], across[0]};
  tritexel_float4 pixels[panel];
  for (int y = 0; y < panel; ++y) {
    // The source point for column 128 of this row. Row 128 gives exactly (0.5, 0.5), so the
    // picture turns about its centre.
    const tritexel_float2 middle = 0.5f + down * (static_cast<float>(y) - panel / 2.0f);
    // Starting at -128 places the 256 samples around `middle`, at offsets -128 to 127.
    read(&source, middle, across, -panel / 2, panel, pixels);
    write(&canvas, left, y, panel, pixels);
  }
}

// Expects channels from 0 to 1 and rows without padding, as the vector is written straight
// through. Rounding turns 0.5 into 127.5 and then 128.
void save_as_ppm(const std::filesystem::path& path, const std::vector<float>& texels) {
  std::ofstream file(path, std::ios::binary);
  file << "P6 " << canvas_width << ' ' << panel << " 255\n";
  for (const float channel : texels) file.put(static_cast<char>(std::lround(channel * 255)));
  // A failed open also ends up here, since the stream stays in its failed state through all the
  // writes.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main() try {
  const host::Library library(TRITEXEL_LIBRARY);
  const host::Build build = host::best_build();
  // Declared before the records, which keep pointers to the pools.
  const host::Pools pools;

  std::vector<float> picture = make_picture(), result(size_t{3} * canvas_width * panel);
  const image_record source = host::describe(picture.data(), {side, side}, pools);
  const image_record canvas = host::describe(result.data(), {canvas_width, panel}, pools);
  // The panels start at columns 0, 256, 512 and 768, in the order that the closing message lists.
  for (int k = 0; k < std::ssize(address_modes); ++k) {
    rotate(library.tables(build), source, address_modes[k], canvas, k * panel);
  }

  const std::filesystem::path path = std::filesystem::absolute("rotated.ppm");
  save_as_ppm(path, result);
  std::cout << "Wrote " << path.string() << " with the " << host::tag(build) << " build.\n"
            << "From the left: clamp to border, clamp to edge, repeat, mirrored repeat.\n";
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
