#!/usr/bin/env bash
# Builds the launcher, the game client, the demo file server, the test server and the demo data generator
# in the build folder the other run commands share (build/run), starts the file server and the test
# server's world on 127.0.0.1 and runs the launcher against them from a demo installation folder, with its
# settings and logs in folders of their own (build/run/launcher-demo). The first run applies the demo patch
# 1307 (numbered as the client's build) and fetches one data file; arguments are passed to the launcher.
# The installation holds the game client and the demo data set beside the launcher, so Start starts the
# client; the launcher then ends, and the world and the file server stay up until that client has ended.
#
# ORVIK_GAME_PORT sets the world's port (default 20000, the game's; 0 takes any free one and hands it to the
# client). ORVIK_SKIP_BUILD=1 runs the programs already built in ORVIK_BUILD_DIR as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-launcher: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the launcher needs one" >&2
  exit 1
fi
. scripts/run-lib.sh
build=${ORVIK_BUILD_DIR:-build/run}
if [ -z "${ORVIK_SKIP_BUILD:-}" ]; then
  scripts/install-deps.sh
  configure_build "$build"
  build_programs "$build" tellwyn corvane orvik-demo-fileserver orvik-testserver orvik-datagen
fi
build=$(realpath "$build")
data=$(demo_data "$build")

demo=$(realpath -m "${ORVIK_DEMO_DIR:-$build/launcher-demo}")
mkdir -p "$demo/install" "$demo/config/Kivo/Orvik" "$demo/state"
# The launcher patches the folder it lives in, so it runs from a copy inside the demo installation.
# The client the launcher starts, under the name it starts, and the data set; files the launcher has
# brought up to date since are kept, unless the data set was written anew after them (its generator
# changed), as a new installation would bring them. A program of an earlier run that still runs is kept as
# it is.
install_program "$build/launcher/tellwyn" "$demo/install/tellwyn"
install_program "$build/client/corvane" "$demo/install/corvane"
cp -R -u "$data/." "$demo/install/"
rm -f "$demo/install/.complete"
# An outdated copy of the published data file, so the data-file check has something to replace.
[ -e "$demo/install/data/notice.txt" ] || { mkdir -p "$demo/install/data"; echo "old" >"$demo/install/data/notice.txt"; }

portfile=$(mktemp)
world_out=$(mktemp)
server=""
world=""
cleanup() {
  local pid
  for pid in $server $world; do kill "$pid" 2>/dev/null || true; done
  for pid in $server $world; do wait "$pid" 2>/dev/null || true; done
  rm -f "$portfile" "$world_out"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
"$build/tools/demo_fileserver/orvik-demo-fileserver" --port-file "$portfile" >/dev/null 2>"$demo/fileserver.log" &
server=$!
for _ in $(seq 600); do
  [ -s "$portfile" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -s "$portfile" ] || { echo "run-launcher: the demo file server did not start (see $demo/fileserver.log)" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$portfile")/"
# The client connects every channel on the game's port.
"$build/tools/testserver/orvik-testserver" --world --port "${ORVIK_GAME_PORT:-20000}" >"$world_out" 2>&1 &
world=$!
port=$(wait_for_port "$world_out" "$world")
if [ -z "$port" ]; then
  echo "run-launcher: the test server's world did not start on port ${ORVIK_GAME_PORT:-20000}: $(tail -n 1 "$world_out")" >&2
  echo "run-launcher: (another run's world may hold that port; ORVIK_GAME_PORT=0 takes any free one)" >&2
  exit 1
fi
export ORVIK_GAME_PORT="$port"
echo "run-launcher: demo file server at $base, world on 127.0.0.1:$port, installation in $demo/install"

export ORVIK_UPDATE_URL="$base"
export ORVIK_NEWS_URL="${base}news.json"
export ORVIK_ARTICLE_URL="${base}news/article/"
export ORVIK_REGISTER_URL="${base}register"
export ORVIK_CONFIG_DIR="$demo/config/Kivo/Orvik"
export ORVIK_STATE_DIR="$demo/state"
# Clients that run already are another run's, on that run's world.
clients_before=$(program_keys "$demo/install/corvane")
status=0
"$demo/install/tellwyn" "$@" || status=$?
# Start hands over to the client and ends the launcher: the world stays up while the client plays on it.
clients=()
for key in $(program_keys "$demo/install/corvane"); do
  grep -qxF "$key" <<<"$clients_before" || clients+=("$key")
done
if [ ${#clients[@]} -gt 0 ]; then
  echo "run-launcher: the game client runs; the world stops when it ends"
  wait_for_processes "${clients[@]}"
fi
exit "$status"
