#!/usr/bin/env bash
# Checks the clang-format layout of the C++ files changed in the last commit and in the work tree.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not installed; skipped"; exit 0; }
files=$(scripts/changed-files.sh | grep -E '\.(cpp|h|hpp)$' || true)
bad=0
for f in $files; do
  [ -f "$f" ] || continue
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then echo "not formatted: $f"; bad=1; fi
done
exit $bad
