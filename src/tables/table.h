// Tables and their sampler blocks, as the compiler builds them.
#pragma once

#include "tables/fill_rule.h"
#include "tables/slot.h"

namespace tritexel {
namespace {

struct Reader {
  int key;
  Slot routine;
};

// The readers of one operation, geometry and kind.
struct Family {
  BlockClass block;
  Reader readers[16];

  // Runs off the array, and so fails to compile, if a legal key has no reader.
  [[nodiscard]] consteval Slot slot(int key) const {
    if (const tritexel_routine entry = broken_rule(block, key)) return {.illegal = entry};
    const Reader* reader = readers;
    while (reader->key != key) ++reader;
    return reader->routine;
  }
};

template <int size>
struct Table {
  Slot slots[size];

  consteval Slot& operator[](int slot) { return slots[slot]; }

  consteval void put_block(int first, const Family& family) {
    for (int key = 0; key < 256; ++key) slots[first + key] = family.slot(key);
  }
};

}  // namespace
}  // namespace tritexel
