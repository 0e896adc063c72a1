#!/usr/bin/env bash
# vintorla-utf8 passes the game's output through converted from code page 437
# to UTF-8 and nothing else, and ends with the game's exit status.
set -u
adapter=$1 game=$2 cases=$3
command -v iconv >/dev/null || { echo "SKIP: iconv is missing"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
for name in human-wins end-of-input-at-first-move seed-garbage; do
  case_dir=$cases/$name
  rm -f "$work/vintorla.num"
  [ -f "$case_dir/seed-before" ] && cp "$case_dir/seed-before" "$work/vintorla.num"
  (cd "$work" && "$adapter" "$game" < "$case_dir/input" > "$work/out.bin")
  status=$?
  iconv -f CP437 -t UTF-8 "$case_dir/output" > "$work/expected.bin"
  if [ "$status" != "$(cat "$case_dir/status")" ]; then echo "$name: exit status $status"; fail=1; fi
  if ! cmp -s "$work/out.bin" "$work/expected.bin"; then echo "$name: output differs"; fail=1; fi
done
if ! grep -q "Nene de mamà" "$work/out.bin"; then echo "no accent in the converted output"; fail=1; fi
[ "$fail" = 0 ] && echo "adapter: output converted, nothing else changed, exit status passed on"
exit "$fail"
