#!/usr/bin/env bash
# The play command: installs what the build lacks, builds the game quietly
# and starts it in the current directory (its seed file vintorla.num lands
# there), passing on its arguments (--lang=en). The build's output is in
# build/logs/release.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/lib/setup.sh"
install_missing "to build the game" "${BUILD_NEEDS[@]}"
run_stage release "Building the game" cmake --workflow --preset release
exec "$top/build/release/vintorla" "$@"
