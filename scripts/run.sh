#!/usr/bin/env bash
# Installs what is missing, builds, and starts the system's current main program with a local default set-up.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${ORVIK_BUILD_DIR:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
# Until the network driver lands, the platform's own checks are the main job.
exec ctest --test-dir "$build" --output-on-failure
