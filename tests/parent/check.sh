#!/usr/bin/env bash
# Usage: check.sh COMPILER. Builds the library as a subdirectory, unoptimised because that is
# quick, and checks that it exports the six tables and nothing else.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$here" -B "$work" -DCMAKE_CXX_COMPILER="$1" >/dev/null
cmake --build "$work" --parallel
diff <(printf '%s\n' __FunctionTable{,Transposed}_{AVX10,SSE41,SSE3} | sort) \
  <(nm -D --defined-only --format=just-symbols "$work/tritexel/libtritexel.so" | sort)
