#!/usr/bin/env bash
# Installs what is missing, builds, and starts the system's main program with a local default set-up: the
# game client on the demo data set against the test server's world (scripts/run-client.sh).
# "scripts/run.sh launcher" runs the launcher against the local demo file server instead
# (scripts/run-launcher.sh); "scripts/run.sh driver" runs the network driver against the test server. All
# three share one build folder (build/run, or ORVIK_BUILD_DIR) and build only the programs they run.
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
. scripts/run-lib.sh
scripts/install-deps.sh
# The build folder of the other run commands, and only the two programs this one runs.
build=${ORVIK_BUILD_DIR:-build/run}
configure_build "$build"
build_programs "$build" orvik-testserver orvik-driver
# The network driver against the local test server: log on, list the avatars, chat, print the line another
# avatar says, and end.
server_out=$(mktemp)
"$build/tools/testserver/orvik-testserver" --demo >"$server_out" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$server_out"' EXIT
port=$(wait_for_port "$server_out" "$server")
[ -n "$port" ] || { echo "run.sh: the test server did not start: $(tail -n 1 "$server_out")" >&2; exit 1; }
# The demo world takes any password; the driver reads it from ORVIK_PASSWORD or asks for it.
ORVIK_PASSWORD=${ORVIK_PASSWORD:-demo} "$build/tools/driver/orvik-driver" --port "$port" --account demo \
  --chat "Hello from the driver" --wait-for SC_Chat_Result --wait-for SC_OtherAvatar_Chat
