#!/usr/bin/env bash
# Runs clang-tidy's use-after-move check (the root .clang-tidy) over a sample of a build's units, each with
# the build's own flags: an object used after it was moved from, and a use whose order against the move
# is the compiler's choice, as in f(p->x, std::move(p)), which g++ evaluates move first. The sample is
# scripts/sample-units.sh's: the units changed last and a share of the rest that rotates with the commit;
# ORVIK_UNITS_ALL=1 checks every unit.
#   scripts/check-use-after-move.sh BUILD_DIR [COUNT] [JOBS]
#   scripts/check-use-after-move.sh --self-test    show that the check fails on that call and passes on
#                                                  its mended form
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
[ -n "$tidy" ] || { echo "check-use-after-move: clang-tidy is not installed (scripts/install-deps.sh)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A compile database of the lines "directory<TAB>source<TAB>command" on standard input, in the folder.
write_db() {
  local out=$1
  # JSON strings: a backslash and a quote each behind a backslash (a command's -DNAME=\"text\").
  sed 's/\\/\\\\/g; s/"/\\"/g' |
    awk -F '\t' 'BEGIN { printf "[" }
      { printf "%s\n{\"directory\": \"%s\", \"file\": \"%s\", \"command\": \"%s\"}", (NR > 1 ? "," : ""), $1, $2, $3 }
      END { print "]" }' >"$out/compile_commands.json"
}

if [ "${1:-}" = --self-test ]; then
  work=$tmp
  cat >"$work/twin.cpp" <<'CPP'
#include <memory>
struct Record { int id = 0; };
bool Add(int id, std::unique_ptr<Record> record) { return record && record->id == id; }
bool AddTwin(std::unique_ptr<Record> twin) {
#ifdef MENDED
    const int id = twin->id;
    return Add(id, std::move(twin));
#else
    return Add(twin->id, std::move(twin));
#endif
}
CPP
  status=0
  for form in fault mended; do
    flags="-std=c++20"
    [ $form = mended ] && flags="$flags -DMENDED"
    printf '%s\t%s\t%s\n' "$work" "$work/twin.cpp" "c++ $flags -c $work/twin.cpp" | write_db "$work"
    if "$tidy" --quiet --config-file="$top/.clang-tidy" -p "$work" "$work/twin.cpp" >"$work/$form.log" 2>&1; then found=no; else found=yes; fi
    if [ $form = fault ] && [ $found = no ]; then
      echo "the check let a use unsequenced with its move pass:"; cat "$work/$form.log"; status=1
    elif [ $form = mended ] && [ $found = yes ]; then
      echo "the check failed the mended form:"; cat "$work/$form.log"; status=1
    fi
  done
  [ $status = 0 ] && echo "the check fails f(p->x, std::move(p)) and passes the id taken before the move"
  exit $status
fi

build=$1
count=${2:-16}
jobs=${3:-$(nproc)}
scripts/sample-units.sh "$build" "$count" >"$tmp/sample.txt"
write_db "$tmp" <"$tmp/sample.txt"
echo "checking $(wc -l <"$tmp/sample.txt") units for uses after a move"
check_one() {
  local src=$1 log
  log=$tmp/$(basename "$src").log
  if ! "$tidy" --quiet --config-file="$top/.clang-tidy" -p "$tmp" "$src" >"$log" 2>&1; then
    echo "use after move (or the unit does not compile on its own): ${src#$top/}"
    grep -E 'error|note' "$log" | head -n 20
    return 1
  fi
}
export -f check_one
export tmp top tidy
cut -f2 "$tmp/sample.txt" | xargs -d '\n' -P "$jobs" -n 1 bash -c 'check_one "$1"' _
