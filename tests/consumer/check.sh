#!/usr/bin/env bash
# Usage: check.sh BUILD_DIR. Installs that build and uses the copy from C, with Clang and with GCC.
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$1" --prefix "$work/prefix"
nm "$work"/prefix/lib*/libtritexel.so | grep ' t __illegal_sampler_mode__unknown_mip_mode$'

for compiler in clang gcc; do
  for level in -msse2 -mavx; do
    cmake -S "$here" -B "$work/$compiler$level" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_C_COMPILER=$compiler -DCMAKE_C_FLAGS=$level >/dev/null
    cmake --build "$work/$compiler$level"
    qemu-x86_64 -cpu max "$work/$compiler$level/consumer"
  done
done

# A signature is declared only for the compilers and flags that would call it rightly.
while read -r expected signature command; do
  found=withheld
  $command -fsyntax-only -I "$work/prefix/include" -include tritexel/tritexel.h -x c - \
    <<<"$signature* routine;" 2>/dev/null && found=offered
  echo "$command: $signature is $found"
  [[ $found == "$expected" ]]
done <<'END'
offered   tritexel_sse_read4_2d  clang
withheld  tritexel_avx_read4_2d  clang
offered   tritexel_avx_read4_2d  clang -mavx
withheld  tritexel_sse_read8_2d  clang -mavx
withheld  tritexel_avx_read4_2d  clang -mavx512f
withheld  tritexel_sse_read4_2d  gcc
offered   tritexel_read_ff       gcc -m32 -msse2
withheld  tritexel_write_2d_fi   gcc -m32 -msse2
withheld  tritexel_read_ff       gcc -m32 -mno-sse
END
