#!/usr/bin/env bash
# Under a UTF-8 locale, output into a pipe or a file stays code page 437:
# plain vintorla gives a recorded transcript's bytes exactly.
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
game=$1 cases=$2
if [ "$(LC_ALL=C.UTF-8 locale charmap 2>/dev/null)" != UTF-8 ]; then
  echo "SKIP: there is no C.UTF-8 locale here"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
fail=0
for name in human-wins level-reprompts seed-garbage; do
  case_dir=$cases/$name
  for into in pipe file; do
    rm -f "$work/$seed_file"
    [ -f "$case_dir/seed-before" ] && cp "$case_dir/seed-before" "$work/$seed_file"
    if [ "$into" = pipe ]; then
      (cd "$work" && "$game" < "$case_dir/input" | cat > "$work/out.bin"; exit "${PIPESTATUS[0]}")
    else
      (cd "$work" && "$game" < "$case_dir/input" > "$work/out.bin")
    fi
    status=$?
    [ "$status" = "$(cat "$case_dir/status")" ] || { echo "$name into a $into: exit status $status"; fail=1; }
    cmp -s "$work/out.bin" "$case_dir/output" || { echo "$name into a $into: output differs from the transcript"; fail=1; }
  done
done
[ "$fail" = 0 ] && echo "under C.UTF-8, pipe and file output is the transcripts' bytes"
exit "$fail"
