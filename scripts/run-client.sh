#!/usr/bin/env bash
# Builds the game client, the test server and the demo data generator, writes the demo data set once into
# the build folder, starts the test server's world on 127.0.0.1 and runs the client windowed on the data
# set against it. The client keeps its configuration and logs in the user's own folders (config.ini in
# ~/.config/Kivo/Orvik, the logs in ~/.local/state/Kivo/Orvik, or where ORVIK_CONFIG_DIR and
# ORVIK_STATE_DIR point). The demo account is "demo"; its password is ORVIK_WORLD_PASSWORD, or "demo".
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the game client needs one" >&2
  exit 1
fi
scripts/install-deps.sh
build=${ORVIK_BUILD_DIR:-build/run}
# A build folder that exists keeps its own build type and options.
if [ -e "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${ORVIK_JOBS:-$(nproc)}" --target corvane orvik-testserver orvik-datagen
build=$(realpath "$build")
. scripts/run-lib.sh
data=$(demo_data "$build")

# The client connects every channel on the game's fixed port.
port=20000
server_out=$(mktemp)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -f "$server_out"
}
trap cleanup EXIT INT TERM
"$build/tools/testserver/orvik-testserver" --world --port "$port" >"$server_out" 2>&1 &
server=$!
if [ -z "$(wait_for_port "$server_out")" ]; then
  echo "run.sh: the test server did not start on port $port: $(tail -n 1 "$server_out")" >&2
  exit 1
fi

# A first run gets a windowed configuration; an existing one is the user's and stays as it is.
config_dir=${ORVIK_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/Kivo/Orvik}
if [ ! -e "$config_dir/config.ini" ]; then
  mkdir -p "$config_dir"
  printf '[SCENE]\r\nversion=40519\r\nFullScreen=0\r\nwidth=1366\r\nheight=768\r\n' >"$config_dir/config.ini"
fi
# The client writes into its game folder (gl_Info.txt, profile.txt, screenshots beside it), so it runs in a
# copy of the set and the set itself stays as generated; files already in the copy are kept.
game="$build/demo-client"
mkdir -p "$game"
cp -R -n "$data/." "$game/"
rm -f "$game/.complete"
echo "run.sh: world on 127.0.0.1:$port, game folder $game, configuration in $config_dir"
cd "$game"
status=0
"$build/client/corvane" || status=$?
exit "$status"
