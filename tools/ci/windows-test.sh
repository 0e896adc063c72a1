#!/usr/bin/env bash
# The Windows program under wine: builds vintorla.exe and signature.exe with
# the windows preset, then plays every transcript case (tests/transcripts and
# the line-end table, tests/line_ends) with the .exe, comparing the output,
# the exit status and the seed file left behind byte for byte, plays and
# replays records (tests/record_replay.sh), and compares the signature's
# line with tests/signature.expected; then checks the players' zip. Runs in
# a throwaway wine prefix under build/windows; exits non-zero on any
# difference.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/setup.sh"
install_missing "to build and test the Windows program" "${WINDOWS_NEEDS[@]}"

cmake --workflow --preset windows
build=$top/build/windows
wine=$(wine_program)
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Our prefix's server only; it would linger a few seconds after the last run.
trap '"$(wine_server)" -k 2>/dev/null || true' EXIT
rm -rf "$WINEPREFIX"
# The prefix's server started first and kept running until the trap ends
# it: a server that exits between two runs can drop a run that connects to
# it just then ("recvmsg: Connection reset by peer"), likelier on a slow
# machine.
mkdir -p "$WINEPREFIX"
"$(wine_server)" -p

failed=0
# Every case with the .exe, through wine, as the native and ARM64 programs
# play them.
export VINTORLA_SEED_FILE=$(seed_file_name)
for cases in transcripts line_ends; do
  "$top/tests/program_transcripts.sh" "$top/tests/$cases" "$wine" "$build/vintorla.exe" ||
    failed=$((failed + 1))
done
# --record and --replay, and the table of record and seed files of each
# kind Windows has (its rows of pipes and devices skipped, said why).
bash "$top/tests/record_replay.sh" "$top/tests/transcripts" "$wine" "$build/vintorla.exe" || failed=$((failed + 1))

# The players' zip: the three files, the program the one tested here, the
# texts with CR LF, and no DLL of the compiler's (libstdc++, libgcc,
# winpthread) that a player's machine would lack.
cmake --build --preset package-windows
zip=$(echo "$build"/vintorla-*-windows-x86_64.zip)
folder=$(basename "$zip" .zip)
zip_problems=()
listed=$(unzip -Z1 "$zip" | tr '\n' ' ')
[ "$listed" = "$folder/vintorla.exe $folder/README.txt $folder/LICENSE.txt " ] ||
  zip_problems+=("it holds: $listed")
unzip -p "$zip" "$folder/vintorla.exe" | cmp -s - "$build/vintorla.exe" ||
  zip_problems+=("its vintorla.exe is not the program tested")
for text in README.txt LICENSE.txt; do
  if unzip -p "$zip" "$folder/$text" | LC_ALL=C grep -q -v $'\r$'; then
    zip_problems+=("$text has a line without CR LF")
  fi
done
dlls=$(x86_64-w64-mingw32-objdump -p "$build/vintorla.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '\n' ' ')
echo "vintorla.exe: $(stat -c %s "$build/vintorla.exe") bytes, imports $dlls; $(basename "$zip"): $(stat -c %s "$zip") bytes"
if echo "$dlls" | grep -q -i 'lib[^ ]*\.dll'; then zip_problems+=("the program needs $dlls"); fi
if [ ${#zip_problems[@]} != 0 ]; then
  printf 'FAIL the zip: %s\n' "${zip_problems[@]}"
  failed=$((failed + 1))
fi

expected=$(grep -v '^#' "$top/tests/signature.expected")
actual=$(cd "$build" && "$wine" "$build/signature.exe" | tr -d '\r') || true
echo "signature expected: $expected"
echo "signature actual:   $actual"
[ "$actual" = "$expected" ] || failed=$((failed + 1))
[ "$failed" = 0 ]
