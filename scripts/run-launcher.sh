#!/usr/bin/env bash
# Builds the launcher and the demo file server, starts the server on 127.0.0.1 and runs the launcher against
# it from a demo installation folder, with its settings and logs in folders of their own. The first run
# applies the demo patch 1248 and fetches one data file; arguments are passed to the launcher.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${ORVIK_BUILD_DIR:-build/run-launcher}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tellwyn orvik-demo-fileserver

demo=$(realpath -m "${ORVIK_DEMO_DIR:-$build/launcher-demo}")
mkdir -p "$demo/install" "$demo/config/Kivo/Orvik" "$demo/state"
# The launcher patches the folder it lives in, so it runs from a copy inside the demo installation.
install -m 755 "$build/launcher/tellwyn" "$demo/install/tellwyn"
# An outdated copy of the published data file, so the data-file check has something to replace.
[ -e "$demo/install/data/notice.txt" ] || { mkdir -p "$demo/install/data"; echo "old" >"$demo/install/data/notice.txt"; }

portfile=$(mktemp)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -f "$portfile"
}
trap cleanup EXIT INT TERM
"$build/tools/demo_fileserver/orvik-demo-fileserver" --port-file "$portfile" >/dev/null 2>"$demo/fileserver.log" &
server=$!
for _ in $(seq 200); do [ -s "$portfile" ] && break; sleep 0.05; done
[ -s "$portfile" ] || { echo "run-launcher: the demo file server did not start" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$portfile")/"
echo "run-launcher: demo file server at $base, installation in $demo/install"

export ORVIK_UPDATE_URL="$base"
export ORVIK_NEWS_URL="${base}news.json"
export ORVIK_ARTICLE_URL="${base}news/article/"
export ORVIK_REGISTER_URL="${base}register"
export ORVIK_CONFIG_DIR="$demo/config/Kivo/Orvik"
export ORVIK_STATE_DIR="$demo/state"
"$demo/install/tellwyn" "$@"
