#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# every test headless: an Xvfb display for the drawing tests, OpenAL Soft's null backend for sound, the
# threaded network tests once more under ThreadSanitizer, and each fuzz target for a few seconds on its seed
# corpus.
# Exits non-zero when anything fails. Each stage prints its wall time, and a summary of them ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

# Stage timing: "== name" starts a stage, "-- name: N s" ends it; the summary is printed however the run ends.
stage_name=""
stage_start=$SECONDS
stage_times=()
end_stage() {
  [ -n "$stage_name" ] || return 0
  local took=$((SECONDS - stage_start))
  echo "-- $stage_name: $took s"
  stage_times+=("$(printf '%6d s  %s' "$took" "$stage_name")")
  stage_name=""
}
stage() {
  end_stage
  stage_name=$1
  stage_start=$SECONDS
  echo "== $1"
}
summary() {
  end_stage
  echo "== stage times (wall)"
  printf '%s\n' "${stage_times[@]}"
  echo "$(printf '%6d s' "$SECONDS")  total"
}

xvfb_pid=""
behind_pid=""
cleanup() {
  summary
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # The builds behind the tests run in a process group of their own.
  if [ -n "$behind_pid" ]; then kill -- "-$behind_pid" 2>/dev/null || kill "$behind_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

stage "install dependencies"
scripts/install-deps.sh

jobs=$(nproc)
build=${ORVIK_BUILD_DIR:-$top/build/test}

stage "format of changed files"
scripts/check-format.sh
# The game client's handler interface is written from the message rows; it must be current.
scripts/gen-stub-header.sh --check

stage "layer order of includes"
scripts/check-layers.sh
scripts/check-item-holders.sh

stage "build (ASan+UBSan)"
# No test runs the benchmarks: they build behind the tests (below), unless those builds run after them.
bench_in_all=OFF
[ "${ORVIK_BUILDS_BEHIND_TESTS:-1}" = 1 ] || bench_in_all=ON
# In CI every test runs: a test program that skips one fails (the display-bound ones never skip there, as
# this script starts a display).
fail_on_skip=OFF
[ -n "${CI:-}" ] && fail_on_skip=ON
# clang++ compiles this build in two thirds of g++'s time (the test units in little more than half); g++
# builds the programs (scripts/run.sh) and, here, the ThreadSanitizer build and the units checked alone
# below, so both compilers' warnings hold.
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_SANITIZE=ON -DORVIK_BENCH=ON -DORVIK_FAIL_ON_SKIP=$fail_on_skip \
  -DORVIK_WERROR=ON -DORVIK_BENCH_IN_ALL="$bench_in_all" >/dev/null
cmake --build "$build" -j "$jobs"

# The ThreadSanitizer build is configured for the whole tree (it builds only the threaded network tests):
# its compile commands are g++'s for every unit.
tsan=$top/build/tsan
cmake -S . -B "$tsan" -G Ninja -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVIK_TSAN=ON -DORVIK_BENCH=OFF -DORVIK_FAIL_ON_SKIP=$fail_on_skip -DORVIK_WERROR=ON >/dev/null

stage "units compile on their own with g++ (the changed ones and a rotating sample)"
scripts/check-units-alone.sh "$tsan" "${ORVIK_UNITS_SAMPLE:-12}" "$jobs"

# The ThreadSanitizer and fuzz builds and the benchmarks run behind the tests, at the lowest priority: the
# tests wait on their display, sockets and child programs for much of their time, and the builds take that
# time instead of their own stages after them. The tests keep the cores whenever they want them.
fuzzb=$top/build/fuzz
behind_log=$build/behind-the-tests.log
behind_builds() {
  # The benchmarks build beside the other two, so no core waits on the last long unit of one of them.
  local bench_pid="" bench_log=$build/benchmarks-build.log status=0
  if [ "$bench_in_all" = OFF ]; then
    cmake --build "$build" -j "$jobs" --target benchmarks >"$bench_log" 2>&1 &
    bench_pid=$!
  fi
  # g++ builds the programs, clang++ the tests: an argument read beside its own move (f(p->x,
  # std::move(p))) passes here and crashes there. clang-tidy finds it, and any use after a move, in the
  # units changed last and a rotating sample, with the sanitizer build's flags.
  echo "== use after move (changed units and a rotating sample)"
  scripts/check-use-after-move.sh "$build" "${ORVIK_MOVES_SAMPLE:-8}" "$jobs"
  if [ -f tests/netlib/CMakeLists.txt ]; then
    echo "== ThreadSanitizer build"
    cmake --build "$tsan" -j "$jobs" --target test_netlib_threads
  fi
  echo "== fuzz build"
  CC=clang CXX=clang++ cmake -S . -B "$fuzzb" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_FUZZ=ON \
    -DORVIK_WERROR=ON >/dev/null
  cmake --build "$fuzzb" -j "$jobs"
  if [ -n "$bench_pid" ]; then
    echo "== benchmarks"
    wait "$bench_pid" || status=$?
    if [ "$status" -ne 0 ]; then cat "$bench_log"; fi
    return "$status"
  fi
}
if [ "${ORVIK_BUILDS_BEHIND_TESTS:-1}" = 1 ]; then
  # setsid: its own process group, which the clean-up ends as a whole (--wait hands back its exit code).
  export -f behind_builds
  export build bench_in_all tsan fuzzb jobs fail_on_skip
  setsid --wait nice -n 19 bash -c 'set -euo pipefail; behind_builds' >"$behind_log" 2>&1 &
  behind_pid=$!
fi

# A private X display for the tests that open windows and read pixels back.
if command -v Xvfb >/dev/null; then
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then disp=$n; break; fi
  done
  Xvfb ":$disp" -screen 0 1600x1000x24 -nolisten tcp +extension GLX >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
  export DISPLAY=":$disp"
fi
export ALSOFT_DRIVERS=null
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
# Leaks fail a test; only those inside the third-party libraries the suppressions file names are let be.
# The leak checker of this compiler's runtime keeps its own record of the blocks a thread's dynamic TLS
# lives in; under load it now and then records one from garbage and its tracer faults on it at exit, with
# every test passed. glibc hands those blocks out of the heap it already scans through the thread's static
# TLS, so the record is not needed to find what they hold.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tests/lsan_suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

stage "tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

if [ -n "$behind_pid" ]; then
  stage "ThreadSanitizer, fuzz and benchmark builds (what the tests left of them)"
  status=0
  wait "$behind_pid" || status=$?
  behind_pid=""
  if [ "$status" -ne 0 ]; then
    echo "-- the builds behind the tests failed ($status); their log:"
    cat "$behind_log"
    exit "$status"
  fi
  grep -E '^== ' "$behind_log" || true
else
  stage "ThreadSanitizer, fuzz and benchmark builds"
  behind_builds
fi

# The network library's threads once more under ThreadSanitizer.
if [ -f tests/netlib/CMakeLists.txt ]; then
  stage "network tests under ThreadSanitizer"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir "$tsan" --output-on-failure \
    -R '^test_netlib_threads$' --no-tests=error
fi

stage "fuzz targets (a few seconds each)"
# Each target runs on one core for its whole time; as many run at once as there are cores. Three seconds
# take each through its seed corpus and some way past it; ORVIK_FUZZ_SECONDS gives a longer run.
fuzz_one() {
  local f=$1 name work
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/"
  if ! "$f" -max_total_time="${ORVIK_FUZZ_SECONDS:-3}" -print_final_stats=0 "$work" 2>"$work.log"; then
    echo "-- $name failed:"; tail -n 40 "$work.log"; rm -rf "$work" "$work.log"; return 1
  fi
  echo "-- $name"
  rm -rf "$work" "$work.log"
}
export -f fuzz_one
for f in "$fuzzb"/fuzz/fuzz_*; do if [ -x "$f" ]; then echo "$f"; fi; done | xargs -r -d '\n' -P "$jobs" -n 1 bash -c 'fuzz_one "$1"' _
end_stage
echo "== all tests passed"
