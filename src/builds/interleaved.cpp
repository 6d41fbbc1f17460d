// One build's interleaved table, with all of its routines.
#define TRITEXEL_LAYOUT Interleaved
#define TRITEXEL_LAYOUT_TAG ""

#include "tables/interleaved_table.h"

extern "C" [[gnu::visibility("default")]] constinit const auto table_interleaved __asm__(
    "__FunctionTable_" TRITEXEL_BUILD) = tritexel::interleaved_table();
