#!/usr/bin/env bash
# Compiles a sample of a build's units on their own with -fsyntax-only, each with the build's own flags
# (warnings as errors where the build has them) but outside any unity batch, so that no file leans on the
# includes of the files batched with it. The units changed in the last commit and in the work tree are
# always checked; the rest of the sample rotates with the commit, so over a series of commits every unit
# is checked. ORVIK_UNITS_ALL=1 checks every unit.
#   scripts/check-units-alone.sh BUILD_DIR [COUNT] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
count=${2:-16}
jobs=${3:-$(nproc)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake -DDB="$build/compile_commands.json" -DOUT="$tmp/all.txt" -P scripts/list-units.cmake
# Sources of the tree only (not the units that make precompiled headers, nor the ones a build generates,
# which this build has not made), in a fixed order; a source two programs compile is checked once.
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
  FNR % step == off || ($2 in changed)' "$tmp/changed.txt" "$tmp/units.txt" >"$tmp/sample.txt"

check_one() {
  local dir=$1 src=$2 cmd=$3
  # The build's command, compiling nothing: no object written, no launcher (ccache, with its settings
  # before it), and no precompiled header, whose includes would hide those the unit lacks.
  cmd=$(sed -E 's/^([^ ]*env ([^ ]+=[^ ]* )*)?[^ ]*ccache //; s/ -o [^ ]+/ /; s/ -c / -fsyntax-only /
                s/ -Winvalid-pch / /; s/ -include [^ ]*cmake_pch[^ ]* / /
                s/ -Xclang -include-pch -Xclang [^ ]+ / /; s/ -Xclang -include -Xclang [^ ]*cmake_pch[^ ]* / /' <<<"$cmd")
  if ! (cd "$dir" && eval "$cmd") >"$tmp/$(basename "$src").log" 2>&1; then
    echo "does not compile on its own: ${src#$(pwd)/}"
    head -n 20 "$tmp/$(basename "$src").log"
    return 1
  fi
}
export -f check_one
export tmp
n=$(wc -l <"$tmp/sample.txt")
echo "compiling $n of $total units on their own"
tr '\t' '\037' <"$tmp/sample.txt" |
  xargs -d '\n' -P "$jobs" -I{} bash -c 'IFS=$'"'"'\037'"'"' read -r d s c <<<"$1"; check_one "$d" "$s" "$c"' _ {}
