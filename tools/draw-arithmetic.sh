#!/usr/bin/env bash
# The draw's arithmetic on a platform without the x87 format: the exhaustive
# comparison of every expression of the draw in long double and __float128
# (x86-64), then the digests of powf and of the game's draw functions from
# the native build and from the WebAssembly build (run under Node.js), which
# must be equal. Takes several minutes (the WebAssembly pass about five).
# Exits non-zero on any difference.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
. tools/lib/setup.sh
. web/setup.sh
install_missing "to build the page" "${WEB_NEEDS[@]}"
run_stage web-build "Building the page" web_build

cmake --preset release > /dev/null
cmake --build build/release --target draw_arithmetic > /dev/null
# The same tool for Node.js, one file with its WebAssembly inside, linked to
# the library the page uses.
em++ -std=c++20 -O2 -ffp-contract=off -Wall -Wextra -Wpedantic -Wconversion -Werror -I. \
  tools/draw_arithmetic.cpp build/web/libvintorla_core.a \
  -sSINGLE_FILE=1 -sENVIRONMENT=node -o build/web/draw_arithmetic.js

echo "== native: long double (x87) against __float128"
build/release/draw_arithmetic compare
echo "== native digests ($(ldd --version | head -1))"
build/release/draw_arithmetic digest | tee build/release/draw_arithmetic.digest
echo "== WebAssembly digests (emscripten $(em++ --version | head -1 | sed 's/.* \([0-9.]*\) .*/\1/'), Node.js $(node --version))"
node build/web/draw_arithmetic.js digest | tee build/web/draw_arithmetic.digest
if cmp -s build/release/draw_arithmetic.digest build/web/draw_arithmetic.digest; then
  echo "the digests are equal"
else
  echo "the digests differ"
  exit 1
fi
