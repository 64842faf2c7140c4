#!/usr/bin/env bash
# Builds the launcher and the demo file server, starts the server on 127.0.0.1 and runs the launcher against
# it from a demo installation folder, with its settings and logs in folders of their own. The first run
# applies the demo patch 1248 and fetches one data file; arguments are passed to the launcher. The
# installation holds the game client and the demo data set beside the launcher, so Start starts the client,
# and the test server's world listens on the game port for it while the launcher runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${ORVIK_BUILD_DIR:-build/run-launcher}
# A build folder that exists keeps its own build type and options.
if [ -e "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${ORVIK_JOBS:-$(nproc)}" --target tellwyn orvik-demo-fileserver corvane orvik-datagen orvik-testserver
. scripts/run-lib.sh
data=$(demo_data "$(realpath "$build")")

demo=$(realpath -m "${ORVIK_DEMO_DIR:-$build/launcher-demo}")
mkdir -p "$demo/install" "$demo/config/Kivo/Orvik" "$demo/state"
# The launcher patches the folder it lives in, so it runs from a copy inside the demo installation.
install -m 755 "$build/launcher/tellwyn" "$demo/install/tellwyn"
# The client the launcher starts, under the name it starts, and the data set; files the launcher has
# brought up to date since are kept.
install -m 755 "$build/client/corvane" "$demo/install/corvane"
cp -R -n "$data/." "$demo/install/"
rm -f "$demo/install/.complete"
# An outdated copy of the published data file, so the data-file check has something to replace.
[ -e "$demo/install/data/notice.txt" ] || { mkdir -p "$demo/install/data"; echo "old" >"$demo/install/data/notice.txt"; }

portfile=$(mktemp)
world_out=$(mktemp)
server=""
world=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$world" ] && kill "$world" 2>/dev/null || true
  rm -f "$portfile" "$world_out"
}
trap cleanup EXIT INT TERM
"$build/tools/demo_fileserver/orvik-demo-fileserver" --port-file "$portfile" >/dev/null 2>"$demo/fileserver.log" &
server=$!
for _ in $(seq 200); do [ -s "$portfile" ] && break; sleep 0.05; done
[ -s "$portfile" ] || { echo "run-launcher: the demo file server did not start" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$portfile")/"
# The client connects every channel on the game's fixed port; another program there only costs the demo.
"$build/tools/testserver/orvik-testserver" --world --port 20000 >"$world_out" 2>&1 &
world=$!
[ -n "$(wait_for_port "$world_out")" ] ||
  echo "run-launcher: the test server's world did not start on port 20000; the client will find no server" >&2
echo "run-launcher: demo file server at $base, installation in $demo/install"

export ORVIK_UPDATE_URL="$base"
export ORVIK_NEWS_URL="${base}news.json"
export ORVIK_ARTICLE_URL="${base}news/article/"
export ORVIK_REGISTER_URL="${base}register"
export ORVIK_CONFIG_DIR="$demo/config/Kivo/Orvik"
export ORVIK_STATE_DIR="$demo/state"
"$demo/install/tellwyn" "$@"
