#!/usr/bin/env bash
# Compiler and linker launcher of a warnings-only build (CMAKE_<LANG>_COMPILER_LAUNCHER and
# CMAKE_<LANG>_LINKER_LAUNCHER): a compile step runs with -fsyntax-only, which parses the unit and
# instantiates its templates, so the compiler's front end gives every warning it has, but no code is
# generated; a link step links nothing. Either leaves an empty output, so the build tool counts the step
# as done and a second run compiles only what changed. Nothing built this way can be run.
set -euo pipefail
out=""
compile=0
prev=""
for a in "$@"; do
  [ "$prev" = -o ] && out=$a
  [ "$a" = -c ] && compile=1
  prev=$a
done
if [ "$compile" = 1 ]; then "$@" -fsyntax-only; fi
if [ -n "$out" ]; then : >"$out"; fi
