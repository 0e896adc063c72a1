#!/usr/bin/env bash
# Builds the game and starts it in the current directory (its seed file
# vintorla.num lands there). On a UTF-8 terminal it plays through
# vintorla-utf8, so that the game's code page 437 accents show.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! (cd "$top" && cmake --workflow --preset release) > "$log" 2>&1; then
  cat "$log"
  exit 1
fi
if [ "$(locale charmap 2>/dev/null)" = UTF-8 ]; then
  "$top/build/release/vintorla-utf8"
else
  "$top/build/release/vintorla"
fi
