// One slot of a table.
#pragma once

#include "tritexel/tritexel.h"

namespace tritexel {
namespace {

// A constant expression cannot cast between function types, but it can pick a member of a union.
// That also checks every routine against the signature that the header promises for it.
union Slot {
  tritexel_routine illegal;
  tritexel_read_ff* read_ff;
  tritexel_read_if* read_if;
  tritexel_read_uf* read_uf;
  tritexel_read_2d_fi* read_2d_fi;
  tritexel_read_2d_ii* read_2d_ii;
  tritexel_read_2d_ui* read_2d_ui;
  tritexel_read_3d_fi* read_3d_fi;
  tritexel_read_3d_ii* read_3d_ii;
  tritexel_read_3d_ui* read_3d_ui;
  TRITEXEL_WIDE(read4_2d) * read4_2d;
  TRITEXEL_WIDE(read4_3d) * read4_3d;
  TRITEXEL_WIDE(read8_2d) * read8_2d;
  tritexel_read_array_interleaved* read_array_interleaved;
  tritexel_read_array_transposed* read_array_transposed;
  tritexel_write_2d_fi* write_2d_fi;
  tritexel_write_2d_ii* write_2d_ii;
  tritexel_write_2d_ui* write_2d_ui;
  tritexel_write_3d_fi* write_3d_fi;
  tritexel_write_3d_ii* write_3d_ii;
  tritexel_write_3d_ui* write_3d_ui;
  tritexel_write4_2d* write4_2d;
  TRITEXEL_WIDE(write8_2d) * write8_2d;
  tritexel_write_array_interleaved* write_array_interleaved;
  tritexel_write_array_transposed* write_array_transposed;
  tritexel_write8_array* write8_array;
  tritexel_convert_pixel* convert_pixel;
};

static_assert(sizeof(Slot) == sizeof(tritexel_routine));

}  // namespace
}  // namespace tritexel
