/*
 * Makes calls into the library one at a time, compares each with the reference model, and turns a
 * mismatch, a runtime_error or a fault into a text from which the call can be repeated. The
 * methods of Subject hand `run` two closures, one that prints the arguments and one that makes the
 * call and judges it. While the call lasts, a global points to its description for the signal
 * handler to print, so calls must neither nest nor overlap. Reads are compared pixel by pixel,
 * whereas writes are repeated on a twin image whose bytes must then be the same.
 */
#include "tests/support/check.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>

namespace tests {
namespace {

using testing::AssertionResult;
using Description = std::function<std::string()>;

// Cuts the text off at 159 characters. The longest, that of a span, stays below 140, and its path
// and route are appended as strings outside this limit.
std::string print(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string show(const Pixel& pixel) {
  std::string text;
  for (const uint32_t c : pixel) {
    // Nine digits tell any two floats apart, and the bits also show the payload of a NaN.
    text += c == model::any_nan ? " any NaN" : print(" %.9g [%08X]", model::value(c), c);
  }
  return text;
}

std::string show(const Coordinates& at) {
  std::string text;
  for (int axis = 0; axis < 3; ++axis) {
    text += print(" %c =", "xyz"[axis]);
    for (const float c : at[axis]) text += print(" %.9g", c);
  }
  return text;
}

// Path and route are what the model expects for this span, not what the library was seen to do.
std::string show(const model::Span& span, const model::SpanResult& expected) {
  return print(" origin (%.9g, %.9g), step (%.9g, %.9g), start %d, count %zu, path ",
               span.origin[0], span.origin[1], span.step[0], span.step[1], span.start, span.count) +
         std::string(expected.path) + ", route " + expected.route;
}

const Description* call_under_way = nullptr;
struct sigaction earlier_action;

// The fault comes from the library, which holds no lock, so printing is safe enough. Returning
// repeats the fault, this time for the default action or the sanitizer's. qemu-i386 enters a
// handler with a misaligned stack.
__attribute__((force_align_arg_pointer)) void report_fault(int signal) {
  if (call_under_way != nullptr) std::fprintf(stderr, "Fault in %s\n", (*call_under_way)().c_str());
  // Without this the repeated fault would come back to this handler for ever.
  sigaction(signal, &earlier_action, nullptr);
}

bool catch_faults() {
  struct sigaction action = {};
  action.sa_handler = report_fault;
  return sigaction(SIGSEGV, &action, &earlier_action) == 0;
}

AssertionResult run(const Subject& subject, const Description& arguments,
                    const std::function<AssertionResult(const image_record&)>& call) {
  // Static, so that the handler is installed once. A second time, sigaction would save
  // report_fault itself as the earlier action, and restoring that would end nothing.
  [[maybe_unused]] static const bool catching = catch_faults();
  const bool pared = subject.record == Record::pared_down;
  // Built only on a failure or a fault, as putting the text together for each passing call would
  // be wasted work. It refers to the caller's arguments, which outlive the call.
  const Description whole_call = [&] {
    return subject.routine.describe() + "\n  image " + subject.image.describe() +
           (pared ? ", garbage in unused fields" : "") + "\n  at" + arguments() +
           "\n  TRITEXEL_SEED=" + std::to_string(seed()) +
           " TRITEXEL_ROUNDS=" + std::to_string(rounds());
  };
  // Starts as a failure, so that an exception leaves it one and only has to add its message.
  AssertionResult result = testing::AssertionFailure();
  call_under_way = &whole_call;
  try {
    const image_record record = subject.image.record();
    // A pared-down record has garbage in the fields that this routine should not need, so one that
    // uses them anyway gives itself away.
    result = call(pared ? subject.routine.pared_down(record) : record);
  } catch (const std::runtime_error& error) {
    result << error.what();
  }
  call_under_way = nullptr;
  if (!result) result << "\n  in " << whole_call();
  return result;
}

Pixel expected_point(const Routine& routine, const model::Image& image, const Pixel& at) {
  const Family& family = routine.family();
  // A Pixel carries the coordinates as raw bits, and the family says whether they are integers or
  // floats. The fourth word is not used here.
  const std::array<uint32_t, 3> lanes = {at[0], at[1], at[2]};
  const Pixel texel =
      family.integer_coordinates
          ? read_index(image, routine.sampler(), family.geometry,
                       std::bit_cast<model::Index>(lanes))
          : read(image, routine.sampler(), family.geometry, std::bit_cast<model::Point>(lanes));
  return convert_read(family.kind, texel);
}

int write_length(Random& random, Operation operation, int width) {
  if (operation == Operation::write_array) return random.between(0, width);
  if (operation == Operation::write) return 1;
  return operation == Operation::write4 ? 4 : 8;
}

// As integers these round, tie or change sign; as floats they are zeros, NaN and infinities.
uint32_t written_channel(Random& random) {
  // The shifts leave 32, 26 or 12 bits. Integers of 12 bits fit a float exactly, longer ones may
  // have to round.
  if (random.one_in(2)) return random.word() >> random.pick({0, 0, 6, 20});
  // 0x01000001 is 2^24 + 1, a tie that goes to the even 2^24, and 0x01000003 is a tie that goes up
  // to 2^24 + 4.
  return random.pick<uint32_t>({0, 1, 0x01000001, 0x01000003, 0x7F800000, 0x7F812345, 0x7FFFFFFF,
                                0x80000000, 0x80000080, 0x80000081, 0xFF800001, 0xFFFFFFFF});
}

}  // namespace

AssertionResult same_pixels(const Pixels& expected, const Pixels& actual) {
  if (expected.size() != actual.size()) return testing::AssertionFailure() << "lengths differ";
  for (size_t k = 0; k < expected.size(); ++k) {
    // The expected pixel comes first, as it may hold any_nan, which stands for more than one
    // value.
    if (model::matches(expected[k], actual[k])) continue;
    return testing::AssertionFailure() << "pixel " << k << "\n  expected" << show(expected[k])
                                       << "\n  actual  " << show(actual[k]);
  }
  return testing::AssertionSuccess();
}

Pixels expected_lanes(const Routine& routine, const model::Image& image, const Coordinates& at) {
  Pixels pixels;
  // The model reads four lanes at a time, so eight lanes are two groups. The number of lanes must
  // be a multiple of four.
  for (size_t k = 0; k < at[0].size(); k += 4) {
    const auto lanes = [&](int axis) {
      return model::Lanes{at[axis][k], at[axis][k + 1], at[axis][k + 2], at[axis][k + 3]};
    };
    const model::Group group = routine.family().has_slices()
                                   ? read4(image, routine.sampler(), lanes(0), lanes(1), lanes(2))
                                   : read4(image, routine.sampler(), lanes(0), lanes(1));
    pixels.insert(pixels.end(), group.begin(), group.end());
  }
  return pixels;
}

AssertionResult Subject::reads_point(const Pixel& at) const {
  const auto call = [&](const image_record& described) {
    return same_pixels({expected_point(routine, image, at)}, {routine.read(described, at)});
  };
  return run(
      *this, [&] { return show(at); }, call);
}

AssertionResult Subject::reads_lanes(const Coordinates& at) const {
  const auto call = [&](const image_record& described) {
    return same_pixels(expected_lanes(routine, image, at), routine.read_lanes(described, at));
  };
  return run(
      *this, [&] { return show(at); }, call);
}

AssertionResult Subject::reads_span(const model::Span& span) const {
  // Worked out before `run`, because the description prints its path and route even if the call
  // faults.
  const auto expected = read_span(image, routine.sampler(), routine.family().layout, span);
  const auto call = [&](const image_record& described) {
    return same_pixels(expected.pixels, routine.read_span(&described, span));
  };
  return run(
      *this, [&] { return show(span, expected); }, call);
}

AssertionResult Subject::reads_at_random(Random& random, int cases) const {
  const Operation operation = routine.family().operation;
  AssertionResult result = testing::AssertionSuccess();
  for (int n = 0; n < cases && result; ++n) {
    if (operation == Operation::read) {
      result = reads_point(random_point(random, routine, image));
    } else if (operation == Operation::read_array) {
      result = reads_span(random_span(random, routine.sampler(), image));
    } else {
      // Takes in every operation that is left, so this method must not be given a routine that
      // writes.
      result = reads_lanes(random_lanes(random, routine, image));
    }
  }
  return result;
}

AssertionResult Subject::writes_at_random(Random& random, const FencedImage& twin) const {
  const Family& family = routine.family();
  const int count = write_length(random, family.operation, image.size[0]);
  const int last_x = image.size[0] - count;
  // The row is too short for the four or eight lanes of this routine, so there is nothing to try.
  // A write_array never gets here, as its length is at most the width.
  if (last_x < 0) return testing::AssertionSuccess();

  // Favours both ends of the row: with 10 texels and a count of 4, x is 0, 6 or anything between.
  // The braces also fix the order of the draws, which keeps a seed repeatable.
  const model::Index at = {random.pick({0, last_x, random.between(0, last_x)}),
                           random.between(0, image.size[1] - 1),
                           family.has_slices() ? random.between(0, image.size[2] - 1) : 0};
  Pixels pixels(count);
  for (int k = 0; k < count; ++k) {
    for (uint32_t& channel : pixels[k]) channel = written_channel(random);
    // The twin gets the model's conversion before the library writes to the image. Both must hold
    // the same bytes beforehand, and since neither is reset here, earlier writes are compared
    // again each time. With a count of 0 the image has to stay as it was.
    twin.store(convert_written(family.kind, pixels[k]), at[0] + k, at[1], at[2]);
  }
  const auto call = [&](const image_record& described) {
    routine.write(described, pixels, at);
    return image.same_bytes(twin) ? testing::AssertionSuccess()
                                  : testing::AssertionFailure() << "the image holds other bytes";
  };
  return run(
      *this, [&] { return print(" (%d, %d, %d), count %d", at[0], at[1], at[2], count); }, call);
}

}  // namespace tests
