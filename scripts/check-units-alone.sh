#!/usr/bin/env bash
# Compiles a sample of a build's units on their own with -fsyntax-only, each with the build's own flags
# (warnings as errors where the build has them) but outside any unity batch, so that no file leans on the
# includes of the files batched with it. The sample is scripts/sample-units.sh's: the units changed last
# and a share of the rest that rotates with the commit; ORVIK_UNITS_ALL=1 checks every unit.
#   scripts/check-units-alone.sh BUILD_DIR [COUNT] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
count=${2:-16}
jobs=${3:-$(nproc)}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

scripts/sample-units.sh "$build" "$count" >"$tmp/sample.txt"
check_one() {
  local dir=$1 src=$2 cmd=$3
  cmd=$(sed -E 's/ -c / -fsyntax-only /' <<<"$cmd")
  if ! (cd "$dir" && eval "$cmd") >"$tmp/$(basename "$src").log" 2>&1; then
    echo "does not compile on its own: ${src#$(pwd)/}"
    head -n 20 "$tmp/$(basename "$src").log"
    return 1
  fi
}
export -f check_one
export tmp
echo "compiling $(wc -l <"$tmp/sample.txt") units on their own"
tr '\t' '\037' <"$tmp/sample.txt" |
  xargs -d '\n' -P "$jobs" -I{} bash -c 'IFS=$'"'"'\037'"'"' read -r d s c <<<"$1"; check_one "$d" "$s" "$c"' _ {}
