#!/usr/bin/env bash
# The first window of scripts/run-client.sh: the largest size the client offers that fits the desktop's
# usable area with the frame around it, or that area less the frame when none fits.
set -uo pipefail
cd "$(dirname "$0")/../.."
. scripts/run-lib.sh
fail=0
# usable width, height; frame width, height; the window
while read -r w h fw fh want_w want_h what; do
  got=$(pick_window_size "$w" "$h" "$fw" "$fh")
  if [ "$got" != "$want_w $want_h" ]; then
    echo "$what: ${w}x${h} with a frame of ${fw}x${fh} gave '$got', not '$want_w $want_h'"
    fail=1
  fi
done <<'CASES'
1366 768 0 0 1366 768 a 1366x768 screen without a window manager
1366 768 15 40 1351 728 a 1366x768 screen with a title bar: no offered size fits
1366 738 2 27 1364 711 a 1366x768 screen with a panel and a title bar
1920 1080 2 27 1600 900 a full-HD screen with a title bar
1920 1080 0 0 1920 1080 a full-HD screen without a window manager
1280 1024 2 27 1024 768 a 1280x1024 screen
2560 1440 2 27 1920 1080 a 2560x1440 screen with a title bar
CASES
exit "$fail"
