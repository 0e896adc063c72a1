#!/usr/bin/env bash
# Builds the game for the browser into build/web/site/ (a folder that any
# static web host can serve as it is) and serves it on http://127.0.0.1:8080/
# until stopped with Ctrl-C. The port: VINTORLA_WEB_PORT.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../web/setup.sh
source "$top/web/setup.sh"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! web_setup 3>&2 > "$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"
exec node "$top/web/serve.js" "$top/build/web/site" "${VINTORLA_WEB_PORT:-8080}"
