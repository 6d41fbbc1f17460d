// The library as a file: its exports, its symbols and what each slot holds.
#include <sys/resource.h>

#include <csignal>
#include <map>
#include <set>

#include "tests/support/check.h"
#include "tests/support/elf_file.h"

namespace tests {
namespace {

using host::Build;

const ElfFile& file() {
  // Loaded at the first call and then shared by the tests that ask for it.
  static const ElfFile loaded(TRITEXEL_LIBRARY);
  return loaded;
}

const tritexel_routine* table(Layout layout, Build build) {
  const host::Tables tables = library().tables(build);
  return layout == Layout::interleaved ? tables.interleaved : tables.transposed;
}

// The local functions, by their addresses in this process.
std::multimap<uintptr_t, std::string> local_functions() {
  // Starts as the address of one exported table in this process. Subtracting that table's offset
  // in the file leaves the load address: a table at 0x75000 with offset 0x5000 gives 0x70000.
  // Adding the offset of a local symbol then gives its address here.
  auto base = reinterpret_cast<uintptr_t>(table(Layout::interleaved, Build::sse3));
  for (const Symbol& symbol : file().symbols(SHT_DYNSYM)) {
    if (symbol.name == "__FunctionTable_SSE3") base -= symbol.offset;
  }
  // A multimap, because two names may stand for one address; the slot test counts them.
  std::multimap<uintptr_t, std::string> functions;
  for (const Symbol& symbol : file().symbols(SHT_SYMTAB)) {
    if (symbol.local && symbol.function) functions.emplace(base + symbol.offset, symbol.name);
  }
  return functions;
}

// The caller vouches for the signature, as a symbol carries no type. A missing name throws, so a
// renamed routine cannot go unnoticed.
template <class Signature>
Signature* function_named(const std::string& name) {
  for (const auto& [address, candidate] : local_functions()) {
    if (candidate == name) return std::bit_cast<Signature*>(address);
  }
  throw std::runtime_error("no local function " + name);
}

std::vector<std::string> expected_names(Layout layout, Build build) {
  std::vector<std::string> names(slot_count(layout));
  for (const Family& f : all_families()) {
    // A reading family fills 256 consecutive slots, one for each key, and other families one slot.
    // Families of the other layout drop out at the first check of the condition.
    for (int key = 0; f.layout == layout && key < (f.reads() ? 256 : 1); ++key) {
      names[f.first_slot + key] = routine_name(f, key, build);
    }
  }
  if (layout == Layout::transposed) {
    const std::string ending = std::string("_transposed_tovan_quse_") + host::tag(build);
    names[convert_pixel_slot] = "__convert_pixel" + ending;
    names[write8_array_slot] = "__write8_array_2d_fi_clamp_none" + ending;
  }
  return names;
}

// The expected names select the slots and the table supplies the addresses. Slots that share an
// entry collapse into one element, so the size of the set counts distinct entries.
std::set<tritexel_routine> illegal_entries(Layout layout, Build build) {
  const std::vector<std::string> names = expected_names(layout, build);
  const tritexel_routine* slots = table(layout, build);
  std::set<tritexel_routine> entries;
  for (size_t slot = 0; slot < names.size(); ++slot) {
    if (names[slot].starts_with("__illegal")) entries.insert(slots[slot]);
  }
  return entries;
}

// Meant for the child process of a death test, where the lowered limit ends with the process.
void call_without_core_dump(tritexel_routine entry) {
  const rlimit none = {};
  setrlimit(RLIMIT_CORE, &none);
  entry();
}

// Returns an empty string when nothing is thrown, which then fails the search for a name in the
// message. Exceptions of other types pass through.
template <class Action>
std::string error_of(Action action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(Host, NamesAMissingLibraryOrTable) {
  const std::string no_library = error_of([] { host::Library("./libmissing.so"); });
  EXPECT_NE(no_library.find("libmissing.so"), std::string::npos) << no_library;
  // This library does exist, so the failure comes from looking up the table and not from loading.
  const std::string no_table =
      error_of([] { (void)host::Library("libm.so.6").tables(Build::sse41); });
  EXPECT_NE(no_table.find("__FunctionTable_SSE41"), std::string::npos) << no_table;
}

// The sanitizers bring symbols, state and initialisers of their own, and pad the tables.
#if !__has_feature(address_sanitizer)

TEST(Library, ExportsTheSixTablesAlone) {
  // Comparing whole maps catches a missing table, an additional export and a table of the wrong
  // length alike.
  std::map<std::string, size_t> expected;
  std::map<std::string, size_t> exported;
  for (const Build build : host::all_builds) {
    for (const Layout layout : model::both_layouts) {
      expected[table_name(layout, build)] = slot_count(layout) * sizeof(void*);
    }
  }
  for (const Symbol& symbol : file().symbols(SHT_DYNSYM)) exported[symbol.name] = symbol.size;
  EXPECT_EQ(exported, expected);
}

TEST(Library, NeedsOnlyLibcAndHasNoState) {
  // The loop also accepts a library that needs nothing.
  for (const std::string& needed : file().needed_libraries()) EXPECT_EQ(needed, "libc.so.6");
  for (const int tag : {DT_INIT, DT_INIT_ARRAY, DT_FINI, DT_FINI_ARRAY, DT_TEXTREL}) {
    EXPECT_FALSE(file().has_dynamic_entry(tag)) << "dynamic tag " << tag;
  }
  EXPECT_EQ(file().writable_sections(), std::vector<std::string>());
}

#endif

TEST(Library, EachTableHasItsOwnIllegalEntries) {
  std::set<tritexel_routine> all;
  for (const Build build : host::all_builds) {
    for (const Layout layout : model::both_layouts) {
      std::set<tritexel_routine> own = illegal_entries(layout, build);
      EXPECT_EQ(own.size(), layout == Layout::interleaved ? 8U : 13U) << table_name(layout, build);
      // Merging moves over only the entries that `all` lacks. One shared between two tables would
      // leave the total below 3 * 21 = 63. It also empties most of `own`, so the size is checked
      // first.
      all.merge(own);
    }
  }
  EXPECT_EQ(all.size(), 3U * (8 + 13));
}

class Tables : public EachBuild {};
FOR_EACH_BUILD(Tables);

TEST_P(Tables, EverySlotHoldsItsRoutine) {
  const auto functions = local_functions();
  for (const Layout layout : model::both_layouts) {
    const std::vector<std::string> names = expected_names(layout, build());
    const tritexel_routine* slots = table(layout, build());
    for (size_t slot = 0; slot < names.size(); ++slot) {
      const auto address = reinterpret_cast<uintptr_t>(slots[slot]);
      // This has to stop the test: with no function at the address, the lookup below would
      // dereference the end iterator. It also refuses an address with two names.
      ASSERT_EQ(functions.count(address), 1U) << table_name(layout, build()) << " slot " << slot;
      ASSERT_EQ(functions.find(address)->second, names[slot]) << "slot " << slot;
    }
  }
}

TEST_P(Tables, TheTwoRoutinesInNoSlotWork) {
  const std::string ending = std::string("_tovan_quse_") + host::tag(build());
  EXPECT_EQ(function_named<tritexel_write8_array>("__write8_array_2d_fi_clamp_none" + ending)(), 1);

  auto* read =
      function_named<tritexel_read_ff>("__read_2d_ff_unnormalized_linear_clamp_edge" + ending);
  // The slot routine for the same filter serves as the reference, and both must agree at 200
  // random points.
  const Routine twin = routine(Layout::transposed, Operation::read, model::linear_edge);
  const FencedImage image({{5, 4, 1}}, Texels::ordinary);
  const image_record record = image.record();
  Random random;
  for (int n = 0; n < 200; ++n) {
    const Pixel at = random_point(random, twin, image);
    ASSERT_EQ(std::bit_cast<Pixel>(read(&record, std::bit_cast<tritexel_float4>(at))),
              twin.read(record, at));
  }
}

TEST_P(Tables, IllegalEntriesEndTheProcess) {
  for (const Layout layout : model::both_layouts) {
    for (const tritexel_routine entry : illegal_entries(layout, build())) {
      // The entry runs in a child process, so the signal does not end the test program. The empty
      // pattern accepts any error output.
      EXPECT_EXIT(call_without_core_dump(entry), testing::KilledBySignal(SIGILL), "");
    }
  }
}

}  // namespace
}  // namespace tests
