/*
 * Reserves address space without access, opens the pages that hold rows or buffers, and puts
 * filler around the bytes in use. An access outside the open pages faults at once, while a stray
 * write within them is found later, by checking the filler or comparing whole pages. Images and
 * buffers are placed against an end of their Reservation, where a closed page follows. Filling and
 * comparing images share one way of walking the rows, so both pass over the same middle part of a
 * very long axis.
 */
#include "tests/support/fenced.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <stdexcept>
#include <system_error>

namespace tests {
namespace {

constexpr int filled_end = 400;  // texels, rows or slices; more than a page

// The index after `index`, passing over the middle of a very long axis.
int next_filled(int index, int size) {
  // With a size of 1000, index 399 is followed by 600; with 500 it is followed by 400 and nothing
  // is skipped.
  return index + 1 == filled_end ? std::max(filled_end, size - filled_end) : index + 1;
}

size_t whole_pages(size_t bytes) { return (bytes + page - 1) / page * page; }

std::span<std::byte> pages_around(std::byte* first, size_t bytes) {
  // mprotect needs a page boundary: 200 bytes that begin 4000 into a page give a lead of 4000 and
  // a length of 8192, two pages.
  const size_t lead = reinterpret_cast<uintptr_t>(first) % page;
  return {first - lead, whole_pages(lead + bytes)};
}

std::span<std::byte> pages_of_row(const model::Image& image, int y, int z) {
  return pages_around(image.address(0, y, z), host::texel_bytes * image.size[0]);
}

void protect(std::span<std::byte> pages, int access) {
  if (mprotect(pages.data(), pages.size(), access) != 0) {
    throw std::system_error(errno, std::generic_category(), "mprotect");
  }
}

size_t extent(const Placement& at) {
  // The padding after the last row is left out, so that an image placed at the end of its memory
  // has its last texel right against the fence.
  return (at.size[2] - 1) * at.slice_pitch + (at.size[1] - 1) * at.row_pitch +
         host::texel_bytes * at.size[0];
}

uint32_t random_channel(Random& random, Texels texels) {
  const uint32_t sign = random.word() & 0x80000000;
  if (texels == Texels::ordinary || !random.one_in(3)) {
    // Exponent fields 125 to 133 give magnitudes from 0.25 up to just below 128.
    return sign | random.between(125, 133) << 23 | random.word() >> 9;
  }
  using model::bits;
  return sign | random.pick<uint32_t>({0, 0, 0, 0, 0x7F800000, 0x7F800000, 0x7FC12345, 0x7F812345,
                                       1, 0x007FFFFF, bits(3e38f), bits(0.5f), bits(1.5f),
                                       bits(2.5f), bits(0x1p31f - 128), bits(0x1p31f), bits(3e9f),
                                       bits(0x1p32f), bits(7e9f)});
}

}  // namespace

Reservation::Reservation(size_t bytes) : bytes_(whole_pages(bytes)) {
  void* mapping = mmap(nullptr, bytes_ + 2 * page, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapping == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
  begin_ = static_cast<std::byte*>(mapping) + page;
}

Reservation::~Reservation() { munmap(begin_ - page, bytes_ + 2 * page); }

FencedBuffer::FencedBuffer() { protect({memory_.begin(), memory_.end()}, PROT_READ | PROT_WRITE); }

std::byte* FencedBuffer::claim(size_t bytes, size_t slack) {
  const size_t capacity = memory_.end() - memory_.begin();
  if (margin + bytes + slack > capacity) throw std::length_error("the fenced buffer is too small");
  bytes_ = bytes;
  claimed_ = memory_.end() - slack - bytes;
  // Every claim takes the same end of the memory, so it overwrites what an earlier claim left
  // there.
  std::fill(claimed_ - margin, memory_.end(), filler);
  return claimed_;
}

bool FencedBuffer::surroundings_intact() const {
  const auto intact = [](std::byte byte) { return byte == filler; };
  return std::all_of(claimed_ - margin, claimed_, intact) &&
         std::all_of(claimed_ + bytes_, memory_.end(), intact);
}

Placement random_placement(Random& random, Size largest) {
  Size size;
  for (int axis = 0; axis < 3; ++axis) {
    const int limit = random.one_in(8) ? std::min(2, largest[axis]) : largest[axis];
    size[axis] = random.between(1, limit);
  }
  const Fence fence = random.pick({Fence::before, Fence::after, Fence::after});
  if (!random.one_in(3)) return {size, fence};
  const int padding = random.pick({0, 4, 20, 1, 7});
  const uint64_t row_pitch = host::texel_bytes * size[0] + padding;
  return {size, fence, row_pitch, row_pitch * size[1] + padding};
}

template <class Visit>
void FencedImage::for_each_row(Visit visit) const {
  for (int z = 0; z < size[2]; z = next_filled(z, size[2])) {
    for (int y = 0; y < size[1]; y = next_filled(y, size[1])) visit(y, z);
  }
}

// The generator is taken by value: two images given the same one, with the same placement and kind
// of texels, hold the same bytes, and the caller's own does not advance.
FencedImage::FencedImage(const Placement& placement, Texels texels, Random random)
    : Image{nullptr, placement.size, placement.row_pitch, placement.slice_pitch},
      memory_(extent(placement)),
      fence_(placement.fence),
      texels_(texels) {
  // With fenced_pitch every row has the same offset in its page, so each row of up to a page meets
  // a closed page on the chosen side.
  data = fence_ == Fence::before ? memory_.begin() : memory_.end() - extent(placement);
  // Above 800 rows or slices the loops below pass over the middle ones, which would stay closed.
  // Opening everything lets them read as zeros.
  if (std::max(size[1], size[2]) > 2 * filled_end) {
    protect({memory_.begin(), memory_.end()}, PROT_READ | PROT_WRITE);
  }
  for_each_row([&](int y, int z) {
    const std::span<std::byte> pages = pages_of_row(*this, y, z);
    protect(pages, PROT_READ | PROT_WRITE);
    std::ranges::fill(pages.first(page), filler);
    std::ranges::fill(pages.last(page), filler);
  });
  // Texels wait for a second pass because packed rows share pages, and the filler for a later row
  // would wipe out the texels of the one before.
  for_each_row([&](int y, int z) {
    for (int x = 0; x < size[0]; x = next_filled(x, size[0])) {
      model::Pixel pixel;
      for (uint32_t& channel : pixel) channel = random_channel(random, texels);
      store(pixel, x, y, z);
    }
  });
}

image_record FencedImage::record() const {
  return host::describe(data, {size[0], size[1], size[2], row_pitch, slice_pitch}, pools);
}

std::string FencedImage::describe() const {
  using std::to_string;
  return to_string(size[0]) + " x " + to_string(size[1]) + " x " + to_string(size[2]) +
         (ordinary() ? " ordinary" : " special") + " texels, pitches " + to_string(row_pitch) +
         " and " + to_string(slice_pitch) + ", fence " +
         (fence_ == Fence::before ? "before" : "after");
}

void FencedImage::fill(const model::Pixel& pixel) const {
  for_each_row([&](int y, int z) {
    for (int x = 0; x < size[0]; ++x) store(pixel, x, y, z);
  });
}

void FencedImage::close_row(int y, int z) const { protect(pages_of_row(*this, y, z), PROT_NONE); }

bool FencedImage::same_bytes(const FencedImage& other) const {
  bool same = true;
  for_each_row([&](int y, int z) {
    const std::span<std::byte> pages = pages_of_row(*this, y, z);
    // Whole pages are compared, so a stray write to the filler beside a row shows up too, and NaNs
    // count as equal when their bits are.
    same &= std::memcmp(pages.data(), pages_of_row(other, y, z).data(), pages.size()) == 0;
  });
  return same;
}

}  // namespace tests
