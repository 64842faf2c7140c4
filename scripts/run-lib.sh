# Helpers shared by scripts/run.sh, scripts/run-client.sh and scripts/run-launcher.sh (sourced, not run).

# configure_build BUILD: the one build folder of every run command, configured on first use; a folder that
# exists keeps its own build type and options.
configure_build() {
  local build=$1
  if [ -e "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" >/dev/null
  else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BENCH=OFF >/dev/null
  fi
}

# build_programs BUILD TARGET...: builds these programs and what they need, nothing else (no tests).
build_programs() {
  local build=$1
  shift
  cmake --build "$build" -j "${ORVIK_JOBS:-$(nproc)}" --target "$@"
}

# demo_data BUILD: writes the demo data set into BUILD/demo-data once (again when the generator is newer
# than the set) and prints the folder.
demo_data() {
  local build=$1 data=$1/demo-data
  if [ ! -e "$data/.complete" ] || [ "$build/tools/datagen/orvik-datagen" -nt "$data/.complete" ]; then
    rm -rf "$data.new"
    "$build/tools/datagen/orvik-datagen" "$data.new" >/dev/null
    touch "$data.new/.complete"
    rm -rf "$data"
    mv "$data.new" "$data"
  fi
  echo "$data"
}

# wait_for_port FILE PID: the port the test server PID printed into FILE; empty when it ended or did not
# listen within a minute.
wait_for_port() {
  local out=$1 pid=$2 port=""
  for _ in $(seq 600); do
    port=$(sed -n 's/^orvik-testserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$port"
}

# running_program PROGRAM: the ids of this user's running processes whose program is the file PROGRAM
# (one that has ended, or another user's, is left out).
running_program() {
  local program p
  program=$(realpath "$1")
  for p in /proc/[0-9]*; do
    [ -O "$p" ] && [ "$(readlink "$p/exe" 2>/dev/null)" = "$program" ] && echo "${p#/proc/}"
  done
  return 0
}
