// Working out a group's taps is a long chain of dependent operations, and so is blending them.
// Two short loops over a block of groups let the processor overlap far more than one long loop.
#pragma once

#include "span/span.h"

namespace tritexel {
namespace {

// Emits `blend(plan)` for one group after another, until the span ends or `make_plan(plan)` turns
// down the cursor's group.
template <class Plan, class Output, class MakePlan, class Blend>
void emit_in_blocks(Cursor<Output>& at, MakePlan make_plan, Blend blend) {
  constexpr size_t block_groups = 16;
  Plan plans[block_groups];
  size_t planned = 0;
  do {
    const size_t first = at.group;
    const size_t room = min(block_groups, at.span.groups - first);
    for (planned = 0; planned < room && make_plan(plans[planned]); ++planned) at.advance();
    for (size_t k = 0; k < planned; ++k) at.span.out.store(first + k, blend(plans[k]));
  } while (planned == block_groups);
}

}  // namespace
}  // namespace tritexel
