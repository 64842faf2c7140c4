#!/usr/bin/env bash
# Prints a sample of a build's compile units, one per line as "directory<TAB>source<TAB>command": the units
# changed in the last commit and in the work tree always, the rest a sample that rotates with the commit,
# so over a series of commits every unit is in one. ORVIK_UNITS_ALL=1 prints every unit. Each command is
# the build's own, reading its one source and writing nothing: no launcher (ccache, with its settings
# before it), no object file, and no precompiled header, whose includes would hide those the unit lacks.
# A unity batch is listed as the sources it includes, each with the batch's command.
#   scripts/sample-units.sh BUILD_DIR [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
count=${2:-16}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake -DDB="$build/compile_commands.json" -DOUT="$tmp/all.txt" -P scripts/list-units.cmake
# Sources of the tree only (not the units that make precompiled headers, nor the ones a build generates,
# which the build may not have made yet), in a fixed order; a source two programs compile is listed once.
built=$(cd "$build" && pwd)
grep -F "	$(pwd)/" "$tmp/all.txt" | grep -vF "	$built/" | grep -v '/cmake_pch[^	/]*	' |
  sort -u -t '	' -k2,2 >"$tmp/units.txt" || true
total=$(wc -l <"$tmp/units.txt")
[ "$total" -gt 0 ] || { echo "no units in $build/compile_commands.json" >&2; exit 1; }
seed=$((16#$(git rev-parse --short=6 HEAD 2>/dev/null || echo 0)))
step=$(( (total + count - 1) / count ))
[ "${ORVIK_UNITS_ALL:-0}" = 1 ] && step=1
scripts/changed-files.sh | sed "s|^|$(pwd)/|" >"$tmp/changed.txt"
awk -F '\t' -v step="$step" -v off=$((seed % step)) 'FILENAME == ARGV[1] { changed[$0] = 1; next }
  FNR % step == off || ($2 in changed)' "$tmp/changed.txt" "$tmp/units.txt" |
  sed -E 's/	([^ ]*env ([^ ]+=[^ ]* )*)?[^ ]*ccache /	/; s/ -o [^ ]+/ /
          s/ -Winvalid-pch / /; s/ -include [^ ]*cmake_pch[^ ]* / /
          s/ -Xclang -include-pch -Xclang [^ ]+ / /; s/ -Xclang -include -Xclang [^ ]*cmake_pch[^ ]* / /'
