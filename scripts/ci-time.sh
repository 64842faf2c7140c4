#!/usr/bin/env bash
# Measures the CI as a new machine sees it: a fresh clone in a temporary folder, an empty compiler cache,
# two cores. Prints the wall time of each CI stage, the total, the ten slowest ctest entries and the ten
# slowest compile units of every build (from ninja's .ninja_log), then removes everything it made.
#
#   scripts/ci-time.sh [--rev REV] [--cores LIST] [--keep-log FILE] [-- COMMAND...]
#
# REV defaults to HEAD of this repository (uncommitted changes are not measured); LIST to 0,1; COMMAND to
# "bash .ci/run", run inside the clone with CI=true.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
rev=HEAD
cores=0,1
keep_log=""
while [ $# -gt 0 ]; do
  case $1 in
    --rev) rev=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --keep-log) keep_log=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--rev REV] [--cores LIST] [--keep-log FILE] [-- COMMAND...]" >&2; exit 2 ;;
  esac
done
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(bash .ci/run)

work=$(mktemp -d "${TMPDIR:-/tmp}/orvik-ci-time.XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-local --no-hardlinks "$repo" "$work/src"
git -C "$work/src" checkout --quiet --detach "$(git -C "$repo" rev-parse "$rev")"
mkdir "$work/ccache"

echo "== CI of $(git -C "$work/src" rev-parse --short HEAD) on cores $cores, empty compiler cache"
start=$(date +%s)
status=0
(cd "$work/src" && CI=true CCACHE_DIR="$work/ccache" taskset -c "$cores" "${command[@]}") >"$work/ci.log" 2>&1 ||
  status=$?
took=$(($(date +%s) - start))
[ -n "$keep_log" ] && cp "$work/ci.log" "$keep_log"

echo "== stages (wall)"
grep -E '^-- .*: [0-9]+ s$' "$work/ci.log" | sed 's/^-- //' || echo "(the log names no stage times)"
printf 'total: %d s (%d min %d s), exit code %d\n' "$took" $((took / 60)) $((took % 60)) "$status"

# ctest's result lines: " 4/18 Test  #4: test_netlib ......   Passed   24.25 sec".
echo "== ten slowest ctest entries (wall seconds, all test runs of the log)"
sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$work/ci.log" | sort -rn | head -n 10 |
  awk '{ printf "%8.1f  %s\n", $1, $2 }'
for log in "$work"/src/build/*/.ninja_log; do
  [ -f "$log" ] || continue
  build=$(basename "$(dirname "$log")")
  echo "== ten slowest units of build/$build (wall seconds)"
  # .ninja_log v5: start end mtime output hash, times in milliseconds.
  awk -F '\t' '!/^#/ && $4 ~ /\.o$/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$log" | sort -rn | head -n 10
  awk -F '\t' '!/^#/ && $4 ~ /\.o$/ { s += ($2 - $1) / 1000; n++ } END { printf "%d units, %.0f s of compile steps\n", n, s }' "$log"
done
if [ "$status" -ne 0 ]; then
  echo "== the CI failed; its last lines:"
  tail -n 30 "$work/ci.log"
fi
exit "$status"
