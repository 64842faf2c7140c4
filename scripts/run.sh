#!/usr/bin/env bash
# Installs what is missing, builds, and starts the system's main program with a local default set-up: the
# game client on the demo data set against the test server's world (scripts/run-client.sh).
# "scripts/run.sh launcher" runs the launcher against the local demo file server instead; "scripts/run.sh
# driver" runs the network driver against the test server.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  launcher)
    shift
    exec scripts/run-launcher.sh "$@"
    ;;
  driver)
    shift
    ;;
  client)
    shift
    exec scripts/run-client.sh "$@"
    ;;
  *)
    exec scripts/run-client.sh "$@"
    ;;
esac
scripts/install-deps.sh
build=${ORVIK_BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# The network driver against the local test server: log on, list the avatars, chat, print the line another
# avatar says, and end.
server_out=$(mktemp)
"$build/tools/testserver/orvik-testserver" --demo >"$server_out" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$server_out"' EXIT
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^orvik-testserver listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$server_out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "run.sh: the test server did not start" >&2; exit 1; }
# The demo world takes any password; the driver reads it from ORVIK_PASSWORD or asks for it.
ORVIK_PASSWORD=${ORVIK_PASSWORD:-demo} "$build/tools/driver/orvik-driver" --port "$port" --account demo \
  --chat "Hello from the driver" --wait-for SC_Chat_Result --wait-for SC_OtherAvatar_Chat
