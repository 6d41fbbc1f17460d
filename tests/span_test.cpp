// Span reads in both layouts.
#include "tests/support/check.h"

namespace tests {
namespace {

using namespace model;

class Spans : public EachBuild {};
FOR_EACH_BUILD(Spans);

// Decides where the effort goes. The tests below give these three samplers 150 or 40 spans per
// reader and round where the others get 4, and leave the others out of the tests of wide rows and
// of rows far apart. A sampler missing here is still compared with the model, only far more
// thinly.
bool has_fast_paths(Sampler sampler) {
  return sampler == nearest_border || sampler == linear_border || sampler == linear_edge;
}

TEST_P(Spans, MatchTheModel) {
  const std::vector<Routine> readers = routines(build(), {Operation::read_array});
  for (int round = 0; round < rounds(); ++round) {
    // One generator feeds the placement, the texels and then each reader in turn. A change to the
    // number of cases or to the order of the readers therefore changes the spans that later
    // readers of the round are given.
    Random random(round);
    // Height goes by the round modulo 4, texels by the round modulo 3 and the record by the round
    // modulo 2, so twelve rounds in a row meet each combination. Round 2, for one, has the limit
    // of 28 rows, special texels and the whole record.
    const FencedImage image(random_placement(random, {48, round % 4 < 2 ? 4 : 28, 1}),
                            round % 3 == 0 ? Texels::ordinary : Texels::special, random);
    const Record record = round % 2 == 0 ? Record::whole : Record::pared_down;
    for (const Routine& reader : readers) {
      const int cases = has_fast_paths(reader.sampler()) ? 150 : 4;
      ASSERT_TRUE(Subject({reader, image, record}).reads_at_random(random, cases));
    }
  }
}

TEST_P(Spans, WithHostileArgumentsStayInsideImageAndBuffer) {
  const std::vector<Routine> readers = routines(build(), {Operation::read_array});
  for (int round = 0; round < rounds(); ++round) {
    Random random(round);
    const FencedImage image(random_placement(random, {24, 8, 1}), Texels::ordinary, random);
    for (const Routine& reader : readers) {
      const Sampler sampler = reader.sampler();
      // Samplers of Address::none get no hostile spans. MatchTheModel does run them, with the
      // spans that random_span draws.
      if (sampler.address() == Address::none) continue;
      for (int n = 0; n < (has_fast_paths(sampler) ? 40 : 4); ++n) {
        // The pixels are still compared with the model, so a read that stays inside the image but
        // picks the wrong texel fails as well.
        ASSERT_TRUE(Subject({reader, image}).reads_span(hostile_span(random, sampler, image)));
      }
    }
  }
}

TEST_P(Spans, OfNoPixelsStoreNothing) {
  const FencedImage image({{8, 4, 1}}, Texels::ordinary);
  const image_record record = image.record();
  FencedBuffer buffer;
  for (const Routine& reader : routines(build(), {Operation::read_array})) {
    SCOPED_TRACE(reader.describe());
    // Any other reader gets a null record, so that one which looks at the image before it looks at
    // the count faults here.
    const bool may_read_record =
        has_fast_paths(reader.sampler()) || reader.sampler() == normalized_nearest_border;
    const image_record* given = may_read_record ? &record : nullptr;
    // Zero, unit, diagonal and fractional steps, because a reader may choose its route by the step
    // before it finds that there is nothing to do.
    const tritexel_float2 origin = {1.25f, 0.75f}, steps[] = {{0, 0}, {1, 0}, {-1, 1}, {0.5f, 0}};
    for (const tritexel_float2 step : steps) {
      auto* out = reinterpret_cast<float*>(buffer.claim(0, 64));  // a stray group would fit
      if (reader.family().layout == Layout::interleaved) {
        auto* read = host::as<tritexel_read_array_interleaved>(reader.address());
        EXPECT_EQ(read(given, origin, step, 1, 0, reinterpret_cast<tritexel_float4*>(out)), 0);
      } else {
        // This layout takes four output pointers. Nothing may be stored, so all four can be the
        // same one.
        auto* read = host::as<tritexel_read_array_transposed>(reader.address());
        EXPECT_EQ(read(given, origin, step, 1, 0, out, out, out, out), 0);
      }
      // A stray group raises no fault, since there is room for it, and so it shows up only in this
      // check.
      EXPECT_TRUE(buffer.surroundings_intact());
    }
  }
}

// A span whose route was worked out by hand. See SpanResult for the letters.
struct Case {
  const char* about;
  Size size;
  Sampler sampler;
  Span span;
  // One letter for each group of four pixels, and a group that the span fills only in part counts
  // too: 40 pixels give ten letters, 9 give three and 1 gives one.
  const char* route;
  // Given only where the layouts part ways. The cases in common_cases leave it out and so expect
  // one route of both.
  const char* transposed_route = route;
};

// The largest float below a half. With it, -under_half - 0.5 is -1 + 2^-25, midway between -1 and
// the next float, -1 + 2^-24, and the tie goes to the even one, -1.
constexpr float under_half = 0.5f - 0x1p-25f;

// Take "unit steps across": pixel k samples x = -20.5 + k in a row of 13 texels, so pixels 21 to
// 33 hit columns 0 to 12. Groups 0 to 4 lie outside, which gives 00000. Group 5 starts at column
// -1 and is mixed, s. Groups 6 and 7 lie inside, ii. Group 8 runs over the end, s, and group 9 is
// outside again, 0. In "start times step" the product is 1024 * 2^22 = 2^32, which 32 bits would
// wrap to 0, a column inside the image.
const Case common_cases[] = {
    {"unit steps across",
     {13, 7, 1},
     nearest_border,
     {{-20.5f, 3.5f}, {1, 0}, 0, 40},
     "00000siis0"},
    {"unit steps below", {13, 7, 1}, nearest_border, {{0.5f, 7}, {1, 0}, 0, 8}, "00"},
    {"nearest guard passes", {32, 1, 1}, nearest_border, {{1 - 0x1p-20f, 0}, {1, 0}, 12, 8}, "ii"},
    {"nearest guard fails", {32, 1, 1}, nearest_border, {{1 - 0x1p-20f, 0}, {1, 0}, 12, 9}, "sss"},
    {"forward", {10, 5, 1}, linear_edge, {{-6.25f, 2.5f}, {1, 0}, 0, 24}, "csiisc"},
    {"reverse", {10, 5, 1}, linear_border, {{14.75f, 2.5f}, {-1, 0}, 0, 24}, "0sis00"},
    {"diagonal", {10, 10, 1}, linear_border, {{-1.5f, -2.5f}, {1, 1}, 0, 24}, "siis00"},
    {"diagonal leftwards",
     {24, 20, 1},
     linear_border,
     {{40.3f, -6.7f}, {-2, 1}, 0, 40},
     "00siis0000"},
    {"diagonal upwards", {9, 11, 1}, linear_edge, {{3.3f, 9.7f}, {1, -1}, 0, 16}, "isss"},
    {"fixed row", {10, 5, 1}, linear_border, {{16.2f, 2.7f}, {-0.75f, 0}, 0, 40}, "00siisssss"},
    {"general", {8, 6, 1}, linear_border, {{-6.3f, 2.6f}, {0.55f, 0.03f}, 0, 40}, "00ggggg000"},
    {"padding of a rejected span", {16, 4, 1}, linear_border, {{-2, 2}, {1, 0}, 0, 1}, "0"},
    {"origin clamp", {8, 4, 1}, linear_edge, {{0x1p31f, 1}, {-0x1p28f, 0}, 2, 4}, "s"},
    {"linear guard passes",
     {16, 4, 1},
     linear_edge,
     {{-9 - 0x1p21f, 2.75f}, {1, 0}, (1 << 21) - 3, 4},
     "c"},
    {"linear guard is strict",
     {16, 4, 1},
     linear_edge,
     {{-8.75f - 0x1p21f, 2.75f}, {1, 0}, (1 << 21) - 3, 4},
     "s"},

    // y - 0.5 rounds to -1: not rejected, and yet the only row lies outside.
    {"single row -1", {20, 2, 1}, linear_border, {{1.25f, -under_half}, {1, 0}, 0, 12}, "iii"},
    {"single row -1, back", {20, 2, 1}, linear_border, {{18.5f, -under_half}, {-2, 0}, 0, 8}, "ii"},

    // A floor by way of 32-bit integers would give weights in the billions.
    {"floor of -3e9", {5, 2, 1}, linear_edge, {{-3e9f, 0}, {0x1p30f, 0}, -17, 9}, "sss"},
    {"floor of -3e9 on y", {20, 2, 1}, linear_edge, {{1.25f, -3e9f}, {1, 0}, 0, 8}, "ss"},
    {"floor of 3e9",
     {13, 7, 1},
     linear_border,
     {{180 * 0x1p24f, 0.75f}, {-0x1p24f, 0}, 176, 8},
     "ss"},
    {"nearest floor of -3e9", {13, 7, 1}, nearest_border, {{-3e9f, 1}, {1, 0}, 0, 8}, "00"},

    // In 32 bits these columns, rows or byte offsets would wrap back into the image.
    {"start times step", {13, 7, 1}, linear_edge, {{1.5f, 1.5f}, {1024, 0}, 1 << 22, 8}, "ss"},
    {"start times y step", {13, 7, 1}, linear_edge, {{1.5f, 1.5f}, {0, 1024}, 1 << 22, 8}, "ss"},
    {"four steps", {13, 7, 1}, linear_border, {{1.25f, 1.25f}, {0x1p30f, 0}, 0, 12}, "sss"},
    {"lowest step", {13, 7, 1}, linear_edge, {{1.25f, 1.25f}, {-0x1p31f, 1}, 0, 4}, "s"},
    {"byte offset", {13, 7, 1}, linear_edge, {{1.25f, 1.25f}, {0x1p28f, 0}, 0, 8}, "sc"},
    {"one tap too far", {13, 7, 1}, linear_edge, {{1.25f, 1.25f}, {0x1p28f, 0}, 1, 8}, "ss"},

    // Where the layouts come close to differing, and do not.
    {"no overhang of a first group", {5, 6, 1}, linear_edge, {{0.8f, 2.25f}, {1, 0}, 1, 8}, "sc"},
    {"no overhang above the border",
     {21, 6, 1},
     linear_border,
     {{0.8f, 5.75f}, {1, 0}, 1, 24},
     "iiiis0"},
    {"no overhang above the border, back",
     {40, 8, 1},
     linear_border,
     {{0.8f, 7.6f}, {-1, 0}, -10, 12},
     "iis"},
    {"no overhang after a single",
     {40, 8, 1},
     linear_edge,
     {{0.8f, 3.6f}, {-1, 0}, -14, 16},
     "iiis"},
    {"column 3 in a pair", {10, 5, 1}, linear_edge, {{0.8f, 2.5f}, {-1, 0}, -7, 16}, "iisc"},
    {"column 3 with the border", {10, 5, 1}, linear_border, {{0.8f, 2.5f}, {-1, 0}, -3, 12}, "is0"},
};

// In each of these the two layouts give different bits. An origin of 0.8 makes the sample
// coordinates round, so that a walked group differs from a sampled one.
const Case layout_cases[] = {
    {"x rounds twice and ends the run",
     {17, 1, 1},
     nearest_border,
     {{-1 - 5 * 0x1p-22f, 0}, {1, 0}, 11, 8},
     "ii",
     "is"},
    {"x rounds twice into the border",
     {17, 1, 1},
     nearest_border,
     {{-1 - 5 * 0x1p-22f, 0}, {1, 0}, 14, 8},
     "is",
     "i0"},
    {"overhang", {21, 6, 1}, linear_edge, {{0.8f, 2.25f}, {1, 0}, 1, 24}, "iiiisc", "iiiioc"},
    {"overhang below the border",
     {21, 6, 1},
     linear_border,
     {{0.8f, 0.25f}, {1, 0}, 1, 24},
     "iiiis0",
     "iiiio0"},
    {"column 3 alone", {10, 5, 1}, linear_edge, {{0.8f, 2.5f}, {-1, 0}, -3, 12}, "scc", "isc"},
    {"column 2 after a pair",
     {40, 8, 1},
     linear_edge,
     {{0.8f, 3.6f}, {-1, 0}, -10, 16},
     "iisc",
     "iioc"},
    {"column 2 with the border",
     {40, 8, 1},
     linear_border,
     {{0.8f, 3.6f}, {-1, 0}, -10, 12},
     "iis",
     "iio"},
};

// Returns whether the layouts differ.
bool check_case(host::Build build, const Case& c, Fence fence) {
  const FencedImage image({c.size, fence}, Texels::ordinary);
  // These two calls ask the model alone. They hold its routes against those worked by hand, so
  // that a mistake in the model cannot hide behind a library that makes the same one.
  const SpanResult interleaved = read_span(image, c.sampler, Layout::interleaved, c.span);
  const SpanResult transposed = read_span(image, c.sampler, Layout::transposed, c.span);
  EXPECT_EQ(interleaved.route, c.route) << c.about;
  EXPECT_EQ(transposed.route, c.transposed_route) << c.about;
  // Only here does the library run. The checks are EXPECT and not ASSERT because ASSERT needs a
  // function that returns void, and so a failure in one layout does not keep the other from
  // running.
  for (const Layout layout : both_layouts) {
    const Routine reader(build, family(layout, Operation::read_array), c.sampler);
    EXPECT_TRUE(Subject({reader, image}).reads_span(c.span)) << c.about;
  }
  // Compares the bits of the model's pixels, not the library's, which the loop has already tied to
  // them.
  return interleaved.pixels != transposed.pixels;
}

// Both layouts must give the same bits for each of these, hence EXPECT_FALSE.
TEST_P(Spans, TakeTheRoutesWorkedByHand) {
  for (const Fence fence : {Fence::before, Fence::after}) {
    for (const Case& c : common_cases) EXPECT_FALSE(check_case(build(), c, fence)) << c.about;
  }
}

// A case on which the layouts agree could not tell their rules apart, so each one here has to show
// a difference in the pixels as well as in the route.
TEST_P(Spans, KeepTheRulesOfTheirLayout) {
  for (const Fence fence : {Fence::before, Fence::after}) {
    for (const Case& c : layout_cases) EXPECT_TRUE(check_case(build(), c, fence)) << c.about;
  }
}

// A step one ulp above 1 is not walkable, and yet puts the four lanes on texel centres. Blending
// such a lane along x with weight 0 turns -0.0 into +0.0. To survive the y blend as well, the
// -0.0 lies above a negative texel so tiny that its weighted difference underflows to -0.0.
TEST_P(Spans, OnFixedRowsSkipTheXBlendByTheRuleOfTheirLayout) {
  const struct {
    Sampler sampler;
    float direction, y;
    // Indexed by the value of Layout, so the order has to follow that of the enumerators.
    bool skips[2];  // interleaved, transposed
  } cases[] = {
      {linear_edge, 1, 0.5f, {true, true}},      {linear_edge, 1, 0.75f, {true, true}},
      {linear_border, 1, 0.5f, {false, false}},  {linear_border, 1, 0.75f, {true, false}},
      {linear_edge, -1, 0.5f, {false, false}},   {linear_edge, -1, 0.75f, {false, false}},
      {linear_border, -1, 0.5f, {false, false}}, {linear_border, -1, 0.75f, {false, false}},
  };
  const FencedImage image({{20, 2, 1}}, Texels::ordinary);
  const image_record record = image.record();
  image.store(floats(-0.0f, 0), 12, 0);
  // The literal rounds to -2^-149, the denormal nearest to zero. At y = 0.75 the lower row weighs
  // 0.25, and a quarter of 2^-149 is too small for a float and rounds to a zero that keeps the
  // minus sign.
  image.store(floats(-1e-45f, 0), 12, 1);
  for (const auto& c : cases) {
    for (const Layout layout : both_layouts) {
      const Routine reader = routine(layout, Operation::read_array, c.sampler);
      // The second lane is at 13.5 + 2^-23, which rounds to 13.5 because floats lie 2^-20 apart
      // there. The step differs from 1, yet the lanes land on centres.
      const Span span = {{12.5f, c.y}, {c.direction * (1 + 0x1p-23f), 0}, 0, 4};
      // Compared as bits, since -0.0 and +0.0 are equal as floats. A -0.0 here means that the x
      // blend was skipped.
      EXPECT_EQ(reader.read_span(&record, span)[0][0],
                bits(c.skips[static_cast<int>(layout)] ? -0.0f : 0.0f))
          << reader.describe() << ", case " << &c - cases;
      EXPECT_TRUE(Subject({reader, image}).reads_span(span));
    }
  }
}

// Spans from the last `back` texels of a row, placed there by the origin or by the start.
std::vector<Span> spans_near_the_end(int width, int back, float y) {
  // A negative `back` starts the span past the end of the row: -2 gives column width + 2.
  const int first = width - back;
  std::vector<Span> spans;
  for (const float step : {1.0f, 0.75f, 2.0f, -1.0f}) {
    // The cast may round. With a width of 2^24 + 3 and `back` 0, the float nearest to `first` is
    // 2^24 + 4, so these spans start about the end and not always on the texel asked for.
    spans.push_back({{static_cast<float>(first), y}, {step, 0}, 0, 20});
  }
  // The start is an integer and holds `first` exactly, while the origin keeps its fraction. Any
  // rounding is then left to the reader.
  for (const float x : {0.25f, 0.5f, 0.75f}) spans.push_back({{x, y}, {1, 0}, first, 12});
  // Splits the position: 5000 texels back, the origin is small enough for a float to hold exactly,
  // and the start makes up the rest.
  spans.push_back({{static_cast<float>(first - 5000), y}, {1, 0}, 5000, 20});
  return spans;
}

// From 2^23 on a float holds no half texel, and from 2^24 on not even the width or the last index.
TEST_P(Spans, EndWithTheRowHoweverWideItIs) {
  // As a float, 2^24 + 3 becomes 2^24 + 4, so a limit taken from the rounded width would let in a
  // column that does not exist. The other three widths are exact as floats.
  for (const int width : {(1 << 23) + 3, (1 << 23) + 6, (1 << 24) + 3, (1 << 24) + 4}) {
    // A texel takes 12 bytes. Rounding down to whole pages and adding two leaves more than one
    // page free behind each row. With pages of 4096 bytes, a width of 2^23 + 3 fills 24576 pages
    // and 36 bytes, and the pitch is 24578 pages.
    const uint64_t pitch = (12ULL * width / page + 2) * page;
    const FencedImage image({{width, 2, 1}, Fence::after, pitch}, Texels::ordinary);
    for (const Routine& reader : routines(build(), {Operation::read_array})) {
      for (int back = -2; back <= 14 && has_fast_paths(reader.sampler()); ++back) {
        for (const Span& span : spans_near_the_end(width, back, back % 3 == 0 ? 0.5f : 0.75f)) {
          ASSERT_TRUE(Subject({reader, image}).reads_span(span));
        }
      }
    }
  }
}

#ifdef __x86_64__

// The pitch exceeds 2^31, so as a signed 32-bit number it would be negative and even the second
// row would be sought in front of the image. The first span goes down a row with each pixel and
// the second goes up, so that the pitch is used in both directions.
TEST_P(Spans, WalkRowsThatLieFarApart) {
  const FencedImage image({{12, 5, 1}, Fence::after, 0x8000'2000}, Texels::ordinary);
  Random random;
  for (const Routine& reader : routines(build(), {Operation::read_array})) {
    if (!has_fast_paths(reader.sampler())) continue;
    ASSERT_TRUE(Subject({reader, image}).reads_span({{1.25f, 0.75f}, {1, 1}, 0, 4}));
    ASSERT_TRUE(Subject({reader, image}).reads_span({{9.5f, 4.25f}, {-2, -1}, 0, 4}));
    ASSERT_TRUE(Subject({reader, image}).reads_at_random(random, 200));
  }
}

#endif

}  // namespace
}  // namespace tests
