#!/usr/bin/env bash
# The Windows program under wine: builds vintorla.exe and signature.exe with
# the windows preset, then plays every transcript case (tests/transcripts and
# the line-end table, tests/line_ends) with the .exe, comparing the output,
# the exit status and the seed file left behind byte for byte, and compares
# the signature's line with tests/signature.expected. Runs in a throwaway
# wine prefix under build/windows; exits non-zero on any difference.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/lib/setup.sh"
install_missing "to build and test the Windows program" "${WINDOWS_NEEDS[@]}"

cmake --workflow --preset windows
build=$top/build/windows
wine=$(wine_program)
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Our prefix's server only; it would linger a few seconds after the last run.
trap '"$(wine_server)" -k 2>/dev/null || true' EXIT
rm -rf "$WINEPREFIX"
scratch=$build/runs
rm -rf "$scratch"

failed=0
passed=0
# play CASE-DIRECTORY: one whole run of the .exe in its own directory.
play() {
  local case=$1 name work problems=()
  name=$(basename "$(dirname "$case")")/$(basename "$case")
  work=$scratch/$name
  mkdir -p "$work"
  if [ -f "$case/seed-before" ]; then cp "$case/seed-before" "$work/vintorla.num"; fi
  local status=0
  (cd "$work" && "$wine" "$build/vintorla.exe" < "$case/input" > "$scratch/output" 2> "$scratch/errors") || status=$?
  if ! cmp -s "$scratch/output" "$case/output"; then
    problems+=("output differs: $(cmp "$scratch/output" "$case/output" 2>&1 | head -1 || true)")
  fi
  [ "$status" = "$(cat "$case/status")" ] || problems+=("exit status $status, expected $(cat "$case/status")")
  if [ -f "$case/seed-after" ]; then
    cmp -s "$work/vintorla.num" "$case/seed-after" 2>/dev/null || problems+=("seed file differs")
  elif [ -e "$work/vintorla.num" ]; then
    problems+=("a seed file was left, none expected")
  fi
  local others
  others=$(find "$work" -mindepth 1 ! -name vintorla.num | head -3)
  [ -z "$others" ] || problems+=("other files left: $others")
  if [ ${#problems[@]} = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    local IFS=';'
    echo "FAIL $name: ${problems[*]}"
    head -c 300 "$scratch/errors"
  fi
}

shopt -s nullglob
for case in "$top"/tests/transcripts/*/ "$top"/tests/line_ends/*/; do
  play "${case%/}"
done
echo "$passed transcript cases identical under wine, $failed differ"

expected=$(grep -v '^#' "$top/tests/signature.expected")
actual=$(cd "$build" && "$wine" "$build/signature.exe" | tr -d '\r')
echo "signature expected: $expected"
echo "signature actual:   $actual"
[ "$actual" = "$expected" ] || failed=$((failed + 1))
[ "$failed" = 0 ]
