// Pixels per second for each routine family, span path and build, at a short and a long count.
// A job goes over the same pixels again and again, so it measures the routine and not the memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/host.h"

namespace {

using Float2 = tritexel_float2;
using Float4 = tritexel_float4;
using Int2 = tritexel_int2;
using host::as;

// Both counts are multiples of 8, because the eight-lane calls take whole groups of eight. The
// long count also sizes every buffer in the scene, so no job may ask for more than 1024 pixels.
constexpr int short_count = 8, long_count = 1024;
constexpr int nearest_border = TRITEXEL_FILTER_NEAREST | TRITEXEL_ADDRESS_BORDER;
constexpr int nearest_edge = TRITEXEL_FILTER_NEAREST | TRITEXEL_ADDRESS_EDGE;
constexpr int linear_border = TRITEXEL_FILTER_LINEAR | TRITEXEL_ADDRESS_BORDER;
constexpr int linear_edge = TRITEXEL_FILTER_LINEAR | TRITEXEL_ADDRESS_EDGE;
// The repeat modes accept normalized coordinates only, hence the third flag.
constexpr int linear_repeat =
    TRITEXEL_FILTER_LINEAR | TRITEXEL_ADDRESS_REPEAT | TRITEXEL_NORMALIZED;

// Large enough for every long span to stay inside. The volume shares its memory.
constexpr host::Shape flat_shape = {3100, 1100}, volume_shape = {40, 40, 40};

// Kept as one array per axis, since the lane reads load x, y and z from separate pointers.
struct Points {
  float x[long_count], y[long_count], z[long_count];

  // Gathers one point for the single-pixel reads, which ignore the fourth lane.
  [[nodiscard]] Float4 operator[](size_t k) const { return Float4{x[k], y[k], z[k], 0}; }
};

// Every job works on this shared state through a raw pointer. The image records point into `pools`
// and `texels`, so those two are declared first, and a copied scene would still refer to the
// buffers of the old one.
struct Scene {
  Scene() {
    // The fixed seed gives the same texels and points on every run, so that results can be
    // compared.
    std::mt19937 random(1);
    // The range 0 to 40 fits all three axes of the volume and also lies inside the flat image, so
    // the scattered points serve both.
    std::uniform_real_distribution<float> within_volume(0, volume_shape.width);
    std::generate(texels.begin(), texels.end(), [&] { return within_volume(random); });
    for (int k = 0; k < long_count; ++k) {
      // Between texel centres: 0.8 + k lies 0.3 past the centre of texel k, so a linear filter has
      // to mix neighbours. The centred points below give it weights of zero.
      adjacent.x[k] = 0.8f + static_cast<float>(k);
      adjacent.y[k] = 0.9f;
      centred.x[k] = 0.5f + static_cast<float>(k);
      centred.y[k] = 0.5f;
      for (float* axis : {scattered.x, scattered.y, scattered.z}) axis[k] = within_volume(random);
    }
  }

  host::Pools pools;
  std::vector<float> texels = std::vector<float>(size_t{3} * flat_shape.width * flat_shape.height);
  image_record flat = host::describe(texels.data(), flat_shape, pools);
  image_record volume = host::describe(texels.data(), volume_shape, pools);
  Points adjacent = {}, centred = {}, scattered = {};
  // Span reads need at least 16-byte alignment. Jobs overwrite each other's results here, and the
  // write jobs store whatever the last job left.
  alignas(64) Float4 pixels[long_count] = {};

  // Views the pixels as 4096 floats. Plane c starts at float 1024 * c, so the four planes of a
  // transposed read cannot overlap, even at the long count.
  float* floats(int plane = 0) { return reinterpret_cast<float*>(pixels) + plane * long_count; }
};

// Registers a job to be run later, once with each count. The job is copied into the closure, so it
// must capture by value whatever would be gone by then.
template <class Job>
void add(const std::string& name, Job job) {
  const auto run = [job](benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for ([[maybe_unused]] auto _ : state) {
      job(count);
      // Makes the compiler assume that memory is read here, so it cannot drop the stores of a job
      // whose results nobody uses.
      benchmark::ClobberMemory();
    }
    // The library multiplies this by the iterations and divides by the time: 1024 pixels in a
    // million iterations over 2 seconds give 512 million per second.
    state.counters["pixels"] = {static_cast<double>(count),
                                benchmark::Counter::kIsIterationInvariantRate};
  };
  benchmark::RegisterBenchmark(name.c_str(), run)->Arg(short_count)->Arg(long_count);
}

// Linear filtering with clamp to edge, as one would write it without the library.
Float4 plain_sample(const image_record& image, float x, float y) {
  // The cast rounds towards zero, so a negative fraction needs one less: -0.3 becomes 0 and then
  // -1, while -2 stays -2.
  const auto floor = [](float v) {
    const int whole = static_cast<int>(v);
    return whole - (v < static_cast<float>(whole) ? 1 : 0);
  };
  // Clamping the indices makes a neighbour outside the image repeat the edge texel. Rows are
  // stepped in bytes because the pitch is in bytes.
  const auto texel = [&](int i, int j) {
    const char* row = static_cast<const char*>(image.data) +
                      std::clamp(j, 0, image.max_index[1]) * image.row_pitch;
    const float* t = reinterpret_cast<const float*>(row) + 3 * std::clamp(i, 0, image.max_index[0]);
    return Float4{t[0], t[1], t[2], 1};
  };
  // Texel centres lie at halves, hence the shift. For x = 0.8 this gives i = 0 and a weight of
  // 0.3; for x = 0.2 it gives i = -1 and 0.7, and the clamp turns texel -1 into texel 0.
  const int i = floor(x - 0.5f), j = floor(y - 0.5f);
  const float wx = x - 0.5f - static_cast<float>(i), wy = y - 0.5f - static_cast<float>(j);
  const Float4 top = texel(i, j) + wx * (texel(i + 1, j) - texel(i, j));
  const Float4 bottom = texel(i, j + 1) + wx * (texel(i + 1, j + 1) - texel(i, j + 1));
  return top + wy * (bottom - top);
}

void add_baselines(Scene* s) {
  add("baseline/memcpy",
      [=](int n) { std::memcpy(s->pixels, s->flat.data, host::texel_bytes * n); });
  // The same points as the walk_right span and the linear_adjacent lane reads, so the rates
  // compare directly.
  add("baseline/scalar_linear", [=](int n) {
    const Points& at = s->adjacent;
    for (int k = 0; k < n; ++k) s->pixels[k] = plain_sample(s->flat, at.x[k], at.y[k]);
  });
}

// Needs the transposed table: the single-pixel slots exist only there, and the offsets below are
// wrong for the other one.
void add_single_reads(const std::string& prefix, Scene* s, const tritexel_routine* table) {
  const auto read = [&](const char* name, int slot, const image_record* image) {
    // The slot is resolved at registration, so the timed loop holds only the calls and the stores.
    add(prefix + name, [=, routine = as<tritexel_read_ff>(table[slot])](int n) {
      for (int k = 0; k < n; ++k) s->pixels[k] = routine(image, s->scattered[k]);
    });
  };
  read("read_1d/linear", TRITEXEL_TRANSPOSED_READ_1D_FF + linear_border, &s->flat);
  read("read_2d/nearest", TRITEXEL_TRANSPOSED_READ_2D_FF + nearest_edge, &s->flat);
  read("read_2d/linear", TRITEXEL_TRANSPOSED_READ_2D_FF + linear_edge, &s->flat);
  read("read_3d/nearest", TRITEXEL_TRANSPOSED_READ_3D_FF + nearest_edge, &s->volume);
  read("read_3d/linear", TRITEXEL_TRANSPOSED_READ_3D_FF + linear_edge, &s->volume);
  // The 40 slices of the volume serve as layers here, with z choosing the layer.
  read("read_2d_arr/linear", TRITEXEL_TRANSPOSED_READ_2D_ARR_FF + linear_edge, &s->volume);
  add(prefix + "read_2d/integer_result", [=](int n) {
    auto* routine = as<tritexel_read_if>(table[TRITEXEL_TRANSPOSED_READ_2D_IF + nearest_edge]);
    // The integer result does not go into the float pixels, so this keeps the otherwise unused
    // call alive.
    for (int k = 0; k < n; ++k) benchmark::DoNotOptimize(routine(&s->flat, s->scattered[k]));
  });
  add(prefix + "read_2d/integer_coordinates", [=](int n) {
    auto* routine = as<tritexel_read_2d_fi>(table[TRITEXEL_TRANSPOSED_READ_2D_FI + nearest_edge]);
    // Visits texels 0 to n - 1 of the first row in order, unlike the scattered reads above.
    for (int k = 0; k < n; ++k) s->pixels[k] = routine(&s->flat, Int2{k, 0});
  });
}

// Writes go to the last row, which no read visits.
constexpr int written_row = flat_shape.height - 1;

void add_single_writes(const std::string& prefix, Scene* s, const tritexel_routine* table) {
  add(prefix + "write_2d", [=](int n) {
    // A write family has a single slot, so no sampler key is added.
    auto* routine = as<tritexel_write_2d_fi>(table[TRITEXEL_TRANSPOSED_WRITE_2D_FI]);
    for (int k = 0; k < n; ++k) routine(&s->flat, s->pixels[k], Int2{k, written_row});
  });
  add(prefix + "convert_pixel", [=](int n) {
    auto* routine = as<tritexel_convert_pixel>(table[TRITEXEL_TRANSPOSED_CONVERT_PIXEL]);
    // This routine takes no image record, so the address is worked out by hand: 1099 rows of
    // 37,200 bytes, then 12 bytes per pixel.
    char* row = static_cast<char*>(s->flat.data) + written_row * flat_shape.row_pitch;
    for (int k = 0; k < n; ++k) routine(&s->pixels[k], row + host::texel_bytes * k);
  });
}

// One table of one build.
struct Layout {
  std::string prefix;
  host::Tables tables;
  bool transposed;

  // The two tables number their slots differently, so both offsets are needed: READ8_2D starts at
  // 770 in one and at 5897 in the other. The result points at the family's first slot, to be
  // indexed by a sampler key or, for a write, dereferenced.
  [[nodiscard]] const tritexel_routine* slot(int if_interleaved, int if_transposed) const {
    return transposed ? tables.transposed + if_transposed : tables.interleaved + if_interleaved;
  }
};

// Builds both constant names from one family name, so the two offsets cannot belong to different
// families.
#define SLOT(layout, family) \
  (layout).slot(TRITEXEL_INTERLEAVED_##family, TRITEXEL_TRANSPOSED_##family)

// These calls go through the build's `WideCalls`, because this file's own compiler flags need not
// match the vector convention of the table.
void add_lane_reads(const Layout& layout, Scene* s) {
  const host::WideCalls* wide = layout.tables.wide;
  const auto read_2d = [&](const char* name, auto* call, tritexel_routine slot, const Points* at) {
    add(layout.prefix + name, [=](int n) { call(slot, &s->flat, n, at->x, at->y, s->floats()); });
  };
  const auto read_3d = [&](const char* name, int key) {
    add(layout.prefix + name, [=, slot = SLOT(layout, READ4_3D)[key], at = &s->scattered](int n) {
      wide->read4_3d(slot, &s->volume, n, at->x, at->y, at->z, s->floats());
    });
  };
  const tritexel_routine *four = SLOT(layout, READ4_2D), *eight = SLOT(layout, READ8_2D);
  read_2d("read4_2d/nearest_adjacent", wide->read4_2d, four[nearest_edge], &s->adjacent);
  read_2d("read4_2d/nearest_scattered", wide->read4_2d, four[nearest_edge], &s->scattered);
  read_2d("read4_2d/linear_adjacent", wide->read4_2d, four[linear_edge], &s->adjacent);
  read_2d("read4_2d/linear_centred", wide->read4_2d, four[linear_edge], &s->centred);
  read_2d("read4_2d/linear_scattered", wide->read4_2d, four[linear_edge], &s->scattered);
  read_2d("read8_2d/linear_adjacent", wide->read8_2d, eight[linear_edge], &s->adjacent);
  read_3d("read4_3d/nearest", nearest_edge);
  read_3d("read4_3d/linear", linear_edge);
}

// Pixel k of a span is sampled at origin + step * k.
struct SpanPath {
  const char* name;
  int key;
  Float2 origin, step;
};

// At 1024 pixels walk_by_3 ends at x = 3069.8 of 3100, walk_left at x = 7.2, and walk_diagonal at
// y = 1023.9, well above the written row. The last entry is in normalized units: its step of
// 0.0003 is 0.93 texels across and 0.33 down.
constexpr SpanPath span_paths[] = {
    {"nearest_unit_step", nearest_border, {0.5f, 0.5f}, {1, 0}},
    {"nearest_row_outside", nearest_border, {0.5f, -1}, {1, 0}},
    {"nearest_per_group", nearest_border, {0.5f, 0.5f}, {0.9553f, 0.2955f}},
    {"rejected", linear_border, {0.8f, -9}, {1, 0}},
    {"stationary", linear_edge, {0.8f, 0.9f}, {0, 0}},
    {"walk_right", linear_edge, {0.8f, 0.9f}, {1, 0}},
    {"walk_left", linear_edge, {1030.2f, 0.9f}, {-1, 0}},
    {"walk_by_2", linear_edge, {0.8f, 0.9f}, {2, 0}},
    {"walk_by_2_centred", linear_edge, {0.5f, 0.5f}, {2, 0}},
    {"walk_by_3_centred", linear_edge, {0.5f, 0.5f}, {3, 0}},
    {"walk_by_3", linear_edge, {0.8f, 0.9f}, {3, 0}},
    {"walk_diagonal", linear_edge, {0.8f, 0.9f}, {1, 1}},
    {"fixed_row", linear_edge, {0.8f, 0.9f}, {0.7f, 0}},
    {"general_edge", linear_edge, {0.8f, 0.9f}, {0.9553f, 0.2955f}},
    {"general_border", linear_border, {0.8f, 0.9f}, {0.9553f, 0.2955f}},
    {"linear_per_group", linear_repeat, {0.01f, 0.01f}, {0.0003f, 0.0003f}},
};

void add_span_reads(const Layout& layout, Scene* s) {
  for (const SpanPath& path : span_paths) {
    const tritexel_routine slot = SLOT(layout, READ_ARRAY_2D)[path.key];
    // The layout decides the signature as well as the slot: four separate planes or one array of
    // pixels. Calling a slot through the other signature would pass the wrong arguments.
    add(layout.prefix + "read_array/" + path.name, [=, planes = layout.transposed](int n) {
      if (planes) {
        as<tritexel_read_array_transposed>(slot)(&s->flat, path.origin, path.step, 0, n,
                                                 s->floats(0), s->floats(1), s->floats(2),
                                                 s->floats(3));
      } else {
        as<tritexel_read_array_interleaved>(slot)(&s->flat, path.origin, path.step, 0, n,
                                                  s->pixels);
      }
    });
  }
}

void add_row_writes(const Layout& layout, Scene* s) {
  add(layout.prefix + "write4", [=, slot = *SLOT(layout, WRITE4_2D)](int n) {
    for (int k = 0; k < n; k += 4) {
      // The same sixteen floats are passed for both layouts; the slot takes them as four pixels or
      // as four channels.
      const Float4* v = s->pixels + k;
      as<tritexel_write4_2d>(slot)(&s->flat, v[0], v[1], v[2], v[3], Int2{k, written_row});
    }
  });
  add(layout.prefix + "write8", [=, slot = *SLOT(layout, WRITE8_2D)](int n) {
    // Using `layout` inside the job copies the whole object into it. That matters because
    // `add_build` passes temporaries that are gone when the job runs.
    layout.tables.wide->write8_2d(slot, &s->flat, n, 0, written_row, s->floats());
  });
  add(layout.prefix + "write_array", [=, slot = *SLOT(layout, WRITE_ARRAY_2D)](int n) {
    if (layout.transposed) {
      // Three planes suffice, as a texel stores no fourth channel.
      as<tritexel_write_array_transposed>(slot)(&s->flat, 0, written_row, n, s->floats(0),
                                                s->floats(1), s->floats(2));
    } else {
      as<tritexel_write_array_interleaved>(slot)(&s->flat, 0, written_row, n, s->pixels);
    }
  });
}

// Single-pixel routines are registered once per build, the multi-pixel families once per layout.
void add_build(const std::string& tag, const host::Tables& tables, Scene* scene) {
  add_single_reads(tag + "/", scene, tables.transposed);
  add_single_writes(tag + "/", scene, tables.transposed);
  for (const Layout& layout :
       {Layout{tag + "/interleaved/", tables, false}, Layout{tag + "/transposed/", tables, true}}) {
    add_lane_reads(layout, scene);
    add_span_reads(layout, scene);
    add_row_writes(layout, scene);
  }
}

}  // namespace

int main(int argc, char** argv) try {
  benchmark::Initialize(&argc, argv);
  // `Initialize` has removed the options it knows, so anything left is a mistake and ends the
  // program before the library is loaded.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const host::Library library(TRITEXEL_LIBRARY);
  Scene scene;
  add_baselines(&scene);
  for (const host::Build build : host::all_builds) {
    // Running a build that the processor lacks would stop the whole program with an illegal
    // instruction, so it is only noted in the report.
    if (host::processor_runs(build)) {
      add_build(host::tag(build), library.tables(build), &scene);
    } else {
      benchmark::AddCustomContext(host::tag(build), "not measured: this processor cannot run it");
    }
  }
  // The jobs run only now. They hold pointers into `scene` and the library's tables, so both must
  // stay in scope until this returns.
  benchmark::RunSpecifiedBenchmarks();
} catch (const std::exception& error) {
  std::fprintf(stderr, "%s\n", error.what());
  return 1;
}
