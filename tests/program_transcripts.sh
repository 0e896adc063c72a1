#!/usr/bin/env bash
# Every recorded transcript played by the real program, run through the
# emulator given before it where there is one (qemu-aarch64 for the ARM64
# build): the console output, the exit status and the seed file left behind,
# byte for byte, and no other file.
# usage: program_transcripts.sh CASES [EMULATOR...] PROGRAM (an absolute path:
# each run is in a directory of its own)
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
cases=$(cd "$1" && pwd) || exit 1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count=0 failed=0
for case_dir in "$cases"/*/; do
  name=$(basename "$case_dir")
  rm -rf "$work/play"
  mkdir "$work/play"
  [ -f "$case_dir/seed-before" ] && cp "$case_dir/seed-before" "$work/play/$seed_file"
  args=()
  [ -f "$case_dir/args" ] && mapfile -t args < "$case_dir/args"
  (cd "$work/play" && "$@" "${args[@]}" < "$case_dir/input" > "$work/output")
  status=$?
  problems=()
  [ "$status" = "$(cat "$case_dir/status")" ] || problems+=("exit status $status")
  cmp -s "$work/output" "$case_dir/output" || problems+=("output differs")
  if [ -f "$case_dir/seed-after" ]; then
    cmp -s "$work/play/$seed_file" "$case_dir/seed-after" || problems+=("seed file differs")
  elif [ -e "$work/play/$seed_file" ]; then
    problems+=("a seed file was left")
  fi
  others=$(ls -A "$work/play" | grep -v -x "$seed_file")
  [ -z "$others" ] || problems+=("other files: $others")
  count=$((count + 1))
  if [ "${#problems[@]}" != 0 ]; then
    failed=$((failed + 1))
    (IFS=';'; echo "$name: ${problems[*]}")
  fi
done
echo "$count transcripts played by $*: $failed differ"
[ "$count" -gt 0 ] && [ "$failed" = 0 ]
