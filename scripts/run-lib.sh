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
  local program line
  program=$(realpath "$1")
  # One look at every process's program (a process that ends meanwhile is left out).
  { find /proc/[0-9]*/exe -maxdepth 0 -user "$(id -u)" -printf '%h %l\n' 2>/dev/null || true; } |
    while IFS= read -r line; do
      if [ "${line#* }" = "$program" ]; then
        line=${line%% *}
        echo "${line#/proc/}"
      fi
    done
  return 0
}

# process_key PID: "PID:START" while the process runs, START being when it started (in clock ticks after
# boot), so that a later process given the same id has another key; empty once it has ended.
process_key() {
  local stat fields
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 0
  # After the name, which may hold spaces itself: the state (field 3 of the file), the start is field 22.
  read -r -a fields <<<"${stat##*) }"
  [ "${fields[0]:-Z}" != Z ] && [ -n "${fields[19]:-}" ] && echo "$1:${fields[19]}"
  return 0
}

# program_keys PROGRAM: the process_key of every running process of this user whose program is the file
# PROGRAM, one a line.
program_keys() {
  local pid
  for pid in $(running_program "$1"); do process_key "$pid"; done
}

# wait_for_processes KEY...: returns once none of the processes of these keys runs any more. A process is
# followed by its id and start, not by its program file: one whose file a later build replaced still runs.
wait_for_processes() {
  local key running
  while :; do
    running=""
    for key in "$@"; do
      if [ "$(process_key "${key%%:*}")" = "$key" ]; then
        running=1
        break
      fi
    done
    [ -n "$running" ] || return 0
    sleep 1
  done
}

# install_program FROM TO: copies the program FROM to TO unless TO is the same already or runs. A running
# program is never replaced (it would run on from a deleted file, and stop counting as the installed
# program); the run says so and keeps it.
install_program() {
  local from=$1 to=$2 pids=""
  cmp -s "$from" "$to" && return 0
  [ -e "$to" ] && pids=$(running_program "$to" | tr '\n' ' ')
  if [ -n "$pids" ]; then
    echo "run-launcher: $to runs (process ${pids% }): it is kept as it is; a run after it has ended installs this build's"
    return 0
  fi
  install -m 755 "$from" "$to"
}

# pick_window_size WIDTH HEIGHT FRAME_WIDTH FRAME_HEIGHT: "W H", the client's window for a desktop whose usable
# area (the work area the window manager leaves) is WIDTH x HEIGHT and whose frame around a window takes
# FRAME_WIDTH and FRAME_HEIGHT more: the largest size the client offers (its display modes) that fits with
# its frame; when none does (a 1366x768 screen with a title bar), the usable area less the frame.
pick_window_size() {
  local w=$1 h=$2 fw=$3 fh=$4 size best=""
  for size in "1024 768" "1366 768" "1600 900" "1920 1080" "2560 1440"; do
    set -- $size
    if [ $(($1 + fw)) -le "$w" ] && [ $(($2 + fh)) -le "$h" ]; then best="$1 $2"; fi
  done
  [ -n "$best" ] || best="$((w - fw)) $((h - fh))"
  echo "$best"
}

# fitting_window_size: "W H", the size of the client's first window on this display (pick_window_size). The
# work area and the frame come from the window manager (the frame as it puts it around the active window, or
# 15 by 40 pixels, the frame of the game's own windowed mode, when it names none); without a window manager
# the whole screen is usable; a display that cannot be asked gets 1366 x 768.
fitting_window_size() {
  local screen area wm active extents w h fw=0 fh=0
  if ! command -v xprop >/dev/null 2>&1 || ! command -v xdpyinfo >/dev/null 2>&1; then
    echo "1366 768"
    return 0
  fi
  # Each look is allowed to find nothing (the callers run with errexit and pipefail).
  screen=$(xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p' || true)
  screen=${screen%%$'\n'*}
  if [ -z "$screen" ]; then
    echo "1366 768"
    return 0
  fi
  read -r w h <<<"$screen"
  wm=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p' || true)
  if [ -n "$wm" ]; then
    # The work area of the first desktop: x, y, width, height.
    area=$(xprop -root _NET_WORKAREA 2>/dev/null |
      sed -n 's/^[^=]*= *[0-9]*, *[0-9]*, *\([0-9]*\), *\([0-9]*\).*/\1 \2/p' || true)
    [ -n "$area" ] && read -r w h <<<"$area"
    fw=15 fh=40
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-fA-F]*\).*/\1/p' || true)
    if [ -n "$active" ] && [ "$active" != "0x0" ]; then
      # Left, right, top, bottom.
      extents=$(xprop -id "$active" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/^[^=]*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p' || true)
      if [ -n "$extents" ]; then
        set -- $extents
        fw=$(($1 + $2)) fh=$(($3 + $4))
      fi
    fi
  fi
  pick_window_size "$w" "$h" "$fw" "$fh"
}
