#!/usr/bin/env bash
# The draw's arithmetic on a platform without the x87 format: the exhaustive
# comparison of every expression of the draw in long double, __float128 and
# Boost's software type (x86-64), in a build whose game draws in the software
# type; then the digests of powf and of the game's draw functions from the
# native build, the software-type build and the WebAssembly build (run under
# Node.js), which must be equal. Takes several minutes (the comparison and the
# WebAssembly pass about five each). Exits non-zero on any difference.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
. tools/lib/setup.sh
. web/setup.sh
install_missing "to build the page" "${WEB_NEEDS[@]}"
install_missing "for the software extended type" "${SOFTWARE_DRAW_NEEDS[@]}"
run_stage web-build "Building the page" web_build

cmake --preset release > /dev/null
cmake --build build/release --target draw_arithmetic > /dev/null
# The game drawing in the software type that platforms without an extended
# long double use.
cmake -S . -B build/software-draw -G Ninja -DCMAKE_BUILD_TYPE=Release -DVINTORLA_TESTS=OFF \
  -DVINTORLA_SOFTWARE_LONG_DOUBLE=ON > /dev/null
cmake --build build/software-draw --target draw_arithmetic > /dev/null
# The same tool for Node.js, one file with its WebAssembly inside, linked to
# the library the page uses.
em++ -std=c++20 -O2 -ffp-contract=off -Wall -Wextra -Wpedantic -Wconversion -Werror -I. \
  tools/measure/draw_arithmetic.cpp build/web/libvintorla_core.a \
  -sSINGLE_FILE=1 -sENVIRONMENT=node -o build/web/draw_arithmetic.js

echo "== native: long double (x87) against __float128 and cpp_bin_float, the game in cpp_bin_float"
start=$SECONDS
build/software-draw/draw_arithmetic compare
echo "($((SECONDS - start)) s)"
echo "== native digests ($(ldd --version | head -1))"
build/release/draw_arithmetic digest | tee build/release/draw_arithmetic.digest
echo "== native digests, the game in cpp_bin_float"
build/software-draw/draw_arithmetic digest | tee build/software-draw/draw_arithmetic.digest
echo "== WebAssembly digests (emscripten $(em++ --version | head -1 | sed 's/.* \([0-9.]*\) .*/\1/'), Node.js $(node --version))"
node build/web/draw_arithmetic.js digest | tee build/web/draw_arithmetic.digest
if cmp -s build/release/draw_arithmetic.digest build/web/draw_arithmetic.digest &&
   cmp -s build/release/draw_arithmetic.digest build/software-draw/draw_arithmetic.digest; then
  echo "the digests are equal"
else
  echo "the digests differ"
  exit 1
fi
