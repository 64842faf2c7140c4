#!/usr/bin/env bash
# Builds the game client, the test server and the demo data generator, writes the demo data set once into
# the build folder, starts the test server's world on 127.0.0.1 and runs the client windowed on the data
# set against it. The client keeps its configuration and logs in the user's own folders (config.ini in
# ~/.config/Kivo/Orvik, the logs in ~/.local/state/Kivo/Orvik, or where ORVIK_CONFIG_DIR and
# ORVIK_STATE_DIR point). The demo account is "demo"; its password is ORVIK_WORLD_PASSWORD, or "demo". The
# world listens on port 20000, or on ORVIK_GAME_PORT (0: any free port), and the client is told where.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the game client needs one" >&2
  exit 1
fi
. scripts/run-lib.sh
scripts/install-deps.sh
build=${ORVIK_BUILD_DIR:-build/run}
configure_build "$build"
build_programs "$build" corvane orvik-testserver orvik-datagen
build=$(realpath "$build")
data=$(demo_data "$build")

# The client connects every channel on the game's port: 20000 unless ORVIK_GAME_PORT says otherwise (0
# takes any free port, which the client is then told).
server_out=$(mktemp)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -f "$server_out"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
"$build/tools/testserver/orvik-testserver" --world --port "${ORVIK_GAME_PORT:-20000}" >"$server_out" 2>&1 &
server=$!
port=$(wait_for_port "$server_out" "$server")
if [ -z "$port" ]; then
  echo "run.sh: the test server did not start on port ${ORVIK_GAME_PORT:-20000}: $(tail -n 1 "$server_out")" >&2
  exit 1
fi
export ORVIK_GAME_PORT="$port"

# A first run gets a windowed configuration of a size that fits the desktop with its frame; an existing one
# is the user's and stays as it is.
config_dir=${ORVIK_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/Kivo/Orvik}
if [ ! -e "$config_dir/config.ini" ]; then
  mkdir -p "$config_dir"
  read -r width height <<<"$(fitting_window_size)"
  printf '[SCENE]\r\nversion=40519\r\nFullScreen=0\r\nwidth=%s\r\nheight=%s\r\n' "$width" "$height" \
    >"$config_dir/config.ini"
  echo "run.sh: a first configuration for a window of $width x $height in $config_dir"
fi
# The client writes into its game folder (gl_Info.txt, profile.txt, screenshots beside it), so it runs in a
# copy of the set and the set itself stays as generated. A data set written anew (its generator changed)
# replaces the copy's older files; what the client wrote there is kept.
game="$build/demo-client"
mkdir -p "$game"
cp -R -u "$data/." "$game/"
rm -f "$game/.complete"
echo "run.sh: world on 127.0.0.1:$port, game folder $game, configuration in $config_dir"
cd "$game"
status=0
"$build/client/corvane" || status=$?
exit "$status"
