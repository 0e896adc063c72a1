#!/usr/bin/env bash
# Plays a recorded transcript case with the real program under memcheck:
# no memory error, no leak, and the output byte for byte as recorded.
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
game=$1 case=$2
if ! command -v valgrind >/dev/null; then echo "SKIP: valgrind is missing"; exit 77; fi
if ! error=$(valgrind -q true 2>&1); then echo "SKIP: valgrind cannot run here: $error"; exit 77; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$case/seed-before" ] && cp "$case/seed-before" "$work/$seed_file"
(cd "$work" && valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$game" < "$case/input" > "$work/out.bin" 2> "$work/valgrind.log")
status=$?
fail=0
if [ "$status" != "$(cat "$case/status")" ]; then echo "exit status $status"; cat "$work/valgrind.log"; fail=1; fi
if ! cmp -s "$work/out.bin" "$case/output"; then echo "output differs from the transcript"; fail=1; fi
if [ -s "$work/valgrind.log" ]; then cat "$work/valgrind.log"; fail=1; fi
[ "$fail" = 0 ] && echo "memcheck: no errors, output as recorded"
exit "$fail"
