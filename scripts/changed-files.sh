#!/usr/bin/env bash
# Prints the files changed in the last commit and in the work tree, relative to the repository's top, one
# per line, each once: what the checks of changed files look at.
cd "$(dirname "$0")/.." || exit 1
{ git diff --name-only HEAD 2>/dev/null; git diff --name-only HEAD~1 HEAD 2>/dev/null; } | sort -u
