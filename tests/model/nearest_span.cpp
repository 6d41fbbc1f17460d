// The unit-step row path of nearest clamp to border.
#include <cmath>

#include "tests/model/cursor.h"

namespace model {
namespace {

bool takes_unit_steps(const Span& span) {
  const auto last = static_cast<float>(static_cast<int32_t>(span.count - 1));
  const float fraction = span.origin[0] - std::floor(span.origin[0]);
  return span.step[0] == 1 && span.step[1] == 0 && fraction < 1 - std::fabs(last) * 0x1p-23f;
}

bool has_exact_indices(const Span& span) {
  return span.start > -(1 << 24) && span.start + 4 * static_cast<int64_t>(span.groups()) <= 1 << 24;
}

class UnitSteps {
 public:
  explicit UnitSteps(Cursor& at) : at_(at), x_(at.coordinates(0)) {}

  void read_row() {
    const auto begun = [](float x) { return x >= 0; };
    while (at_.more() && !any(x_, begun)) {
      at_.clear();
      advance(1);
    }
    if (at_.more() && !all(x_, begun)) {
      sample();
      advance(1);
    }
    if (at_.more()) copy_run();
    if (at_.more() && any(x_, [&](float x) { return x < width(); })) sample();
  }

 private:
  [[nodiscard]] float width() const { return static_cast<float>(at_.image.size[0]); }

  // The interleaved layout forms x anew, and the transposed one adds to it.
  void advance(int64_t groups) {
    for (float& x : x_) x += static_cast<float>(groups) * 4;
    if (at_.layout == Layout::interleaved) x_ = at_.coordinates(0);
  }

  void sample() { at_.put('s', read4(at_.image, at_.sampler, x_, at_.coordinates(1))); }

  [[nodiscard]] bool run_continues(int64_t groups_done) const {
    if (at_.layout == Layout::interleaved) {
      return all(at_.coordinates(0), [&](float x) { return x < width(); });
    }
    return groups_done < truncate((width() + 0.5f - x_[0]) * 0.25f);
  }

  // Columns are counted from the run's first pixel, whatever later coordinates round to.
  void copy_run() {
    const int row = truncate(at_.span.origin[1]);
    int64_t column = truncate(x_[0]);
    int64_t groups = 0;
    for (; at_.more() && run_continues(groups) && column + 4 <= at_.image.size[0]; ++groups) {
      Group pixels;
      for (Pixel& pixel : pixels) pixel = at_.image.texel(column++, row);
      at_.put('i', pixels);
    }
    advance(groups);
  }

  Cursor& at_;
  Lanes x_;
};

}  // namespace

void read_nearest_border(Cursor& at) {
  if (!takes_unit_steps(at.span)) return read_per_group(at);
  if (!has_exact_indices(at.span)) {
    at.result.path = "undefined";
    while (at.more()) at.repeat('?', undefined);
    return;
  }
  // A normalized unit step is a whole image wide, so there is no run to count columns in.
  if (at.sampler.normalized()) return read_per_group(at);

  at.result.path = "unit step";
  const float y = at.span.origin[1];
  if (y >= 0 && y < static_cast<float>(at.image.size[1])) UnitSteps(at).read_row();
  while (at.more()) at.clear();
}

}  // namespace model
