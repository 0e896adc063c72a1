#!/usr/bin/env bash
# Builds the game for the browser into build/web/site/ (a folder that any
# static web host can serve as it is) and serves it on http://127.0.0.1:8080/
# until stopped with Ctrl-C. The port: VINTORLA_WEB_PORT.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/lib/setup.sh"
. "$top/web/setup.sh"
install_missing "to build the page" "${WEB_NEEDS[@]}"
run_stage web-build "Building the page" web_build
exec node "$top/web/tools/serve.js" "$top/build/web/site" "${VINTORLA_WEB_PORT:-8080}"
