// One build's transposed table, with all of its routines.
#define TRITEXEL_LAYOUT Transposed
#define TRITEXEL_LAYOUT_TAG "_transposed"

#include "tables/transposed_table.h"

extern "C" [[gnu::visibility("default")]] constinit const auto table_transposed __asm__(
    "__FunctionTableTransposed_" TRITEXEL_BUILD) = tritexel::transposed_table();
