// Linear spans with whole steps: exact integer taps, and one pair of weights for the whole span.
#include <cmath>

#include "tests/model/cursor.h"

namespace model {
namespace {

bool fits(int64_t tap) { return tap >= INT32_MIN && tap <= INT32_MAX; }

// The taps of the cursor's group along one axis.
class Track {
 public:
  // The size of 0 has no effect: an unnormalized coordinate is not scaled and mode none leaves the
  // taps alone. Only the origin is split into taps and weight, and lane shifts those taps by whole
  // steps.
  Track(const Cursor& at, int axis)
      : at_(at),
        size_(at.image.size[axis]),
        step_(truncate(at.span.step[axis])),
        shifted_(at.span.origin[axis] - 0.5f),
        origin_(taps(linear_none, at.span.origin[axis], 0)) {}

  [[nodiscard]] int64_t size() const { return size_; }
  [[nodiscard]] int64_t step() const { return step_; }
  [[nodiscard]] bool blends() const { return origin_.differ(); }

  // With origin 0.3, step 1 and start 250, the origin's taps are -1 and 0 with weight 0.8, so lane
  // 0 of the first group has 249 and 250 with the same 0.8.
  [[nodiscard]] Taps lane(int64_t k) const {
    const int64_t offset = step_ * (at_.span.start + 4 * static_cast<int64_t>(at_.group()) + k);
    return {origin_.first + offset, origin_.second + offset, origin_.weight};
  }

  // Taps move in one direction along the span, so the first and last lanes bound all the others.
  // NaN and origins too large to truncate fail the range test on the shifted origin.
  [[nodiscard]] bool fits_32_bits() const {
    const Taps first = lane(0);
    const Taps last = lane(4 * static_cast<int64_t>(at_.left()) - 1);
    return shifted_ >= -0x1p31f && shifted_ < 0x1p31f && fits(first.first) && fits(first.second) &&
           fits(last.first) && fits(last.second);
  }

  // The walk enters the image on the near side and leaves it on the far side.
  [[nodiscard]] bool wholly_before() const {
    // Lane 3 is the furthest along the walk, so the whole group is still outside if its leading
    // tap is: the second tap going forward, the first going backward.
    return step_ >= 0 ? lane(3).second < 0 : lane(3).first >= size_;
  }
  [[nodiscard]] bool inside_near() const {
    return step_ >= 0 ? lane(0).first >= 0 : lane(0).second < size_;
  }
  [[nodiscard]] bool inside_far() const {
    return step_ >= 0 ? lane(3).second < size_ : lane(3).first >= 0;
  }
  [[nodiscard]] bool wholly_beyond() const {
    return step_ >= 0 ? lane(0).first >= size_ : lane(0).second < 0;
  }

 private:
  // Held by reference, so lane and the tests built on it follow the cursor as groups are stored.
  const Cursor& at_;
  int64_t size_;
  int64_t step_;
  float shifted_;
  Taps origin_;
};

class Walk {
 public:
  explicit Walk(Cursor& at) : at_(at), x_(at, 0), y_(at, 1) {}

  void run() {
    // Must come before any group is stored, since the fallback reads the span from the cursor's
    // position.
    if (!x_.fits_32_bits() || !y_.fits_32_bits()) return read_per_group(at_);
    if (y_.step() != 0) return diagonal();
    along_row();
  }

 private:
  // The order follows the walk: groups before the image, one straddling the near edge, the
  // interior, one straddling the far edge, then the rest. With a step of at least one texel, the
  // group after the one that crosses the far edge lies wholly beyond it.
  void along_row() {
    at_.result.path = x_.step() > 0 ? "forward" : "reverse";
    constant_run([&] { return x_.wholly_before(); });
    if (at_.more() && !x_.inside_near()) at_.sample();
    if (at_.more() && x_.inside_far()) row_interior();
    if (at_.more() && !x_.wholly_beyond()) at_.sample();
    constant_run([] { return true; });
  }

  template <class Test>
  void constant_run(Test continues) {
    // Taken at the cursor's present group, so the run before the image repeats the near edge texel
    // and the run after it the far one.
    const Point first = {at_.coordinates(0)[0], at_.span.origin[1], 0};
    const Pixel pixel =
        at_.bordered() ? border : read(at_.image, at_.sampler, Geometry::plane, first);
    while (at_.more() && continues()) at_.repeat(at_.bordered() ? '0' : 'c', pixel);
  }

  void row_interior() {
    const bool transposed = at_.layout == Layout::transposed;
    if (x_.blends() && x_.step() == -1) return transposed ? transposed_back() : interleaved_back();
    while (at_.more() && x_.inside_far()) interior();
    // On a width of 32 this is column 28, where lane 3 takes taps 31 and 32.
    if (transposed && x_.blends() && x_.step() == 1 && column() + 4 == x_.size()) overhang();
  }

  void interleaved_back() {
    while (at_.left() >= 2 && column() >= 7) interior_pair();
    // With clamping, a group at column 3 is left to the four-lane read in along_row, although its
    // first taps 3, 2, 1 and 0 are all inside.
    if (at_.more() && column() >= (at_.bordered() ? 3 : 4)) interior();
  }

  // Entered with column 3 or more. A pair moves 8 columns back, so starting it at 10 or above
  // leaves at least column 2, and asking for three groups leaves at least one to finish with. At
  // column 2, lane 3 has its first tap at -1, hence the overhang.
  void transposed_back() {
    while (at_.left() >= 3 && column() >= 10) interior_pair();
    if (at_.left() >= 2 && column() >= 7) return interior_pair();
    if (column() == 2) return overhang();
    interior();
  }

  void overhang() {
    const bool lower_row_is_border =
        at_.bordered() && y_.blends() && y_.lane(0).second >= y_.size();
    // If the group is not taken here, the cursor stays put and along_row samples it.
    if (at_.more() && !lower_row_is_border) interior('o');
  }

  void diagonal() {
    const auto entered = [&] { return x_.inside_near() && y_.inside_near(); };
    const auto gone = [&] { return x_.wholly_beyond() && y_.wholly_beyond(); };
    at_.result.path = "diagonal";
    while (at_.bordered() && at_.more() && y_.wholly_before()) at_.clear();
    while (at_.bordered() && at_.more() && x_.wholly_before()) at_.clear();
    while (at_.more() && !entered()) at_.sample();
    while (at_.more() && x_.inside_far() && y_.inside_far()) interior();
    // With clamping, sampling goes on to the end of the span. With a border it stops once both
    // axes are beyond, or after a single group when x runs backward, and the rest is cleared.
    while (at_.more() && !(at_.bordered() && gone())) {
      at_.sample();
      if (at_.bordered() && x_.step() < 0) break;
    }
    while (at_.more()) at_.clear();
  }

  [[nodiscard]] int64_t column() const { return x_.lane(0).first; }

  [[nodiscard]] Taps addressed(const Track& track, int k) const {
    const Taps taps = track.lane(k);
    // Taps outside stay as they are, since texel gives the border pixel for them.
    if (at_.bordered()) return taps;
    return {std::clamp<int64_t>(taps.first, 0, track.size() - 1),
            std::clamp<int64_t>(taps.second, 0, track.size() - 1), taps.weight};
  }

  // Clamped rows that coincide are read once; clamped columns are still blended.
  void interior(char letter = 'i') {
    Group pixels;
    for (int k = 0; k < 4; ++k) {
      const Taps rows = addressed(y_, k);
      pixels[k] = bilinear(at_.image, addressed(x_, k), x_.blends(), rows, rows.differ());
    }
    at_.put(letter, pixels);
  }

  // Stores two groups without a test in between, so the caller must have made sure that two are
  // left.
  void interior_pair() {
    interior();
    interior();
  }

  Cursor& at_;
  Track x_;
  Track y_;
};

}  // namespace

void walk(Cursor& at) { Walk(at).run(); }

}  // namespace model
