#!/usr/bin/env bash
# Under a UTF-8 locale, output into a pipe or a file stays code page 437:
# vintorla gives a recorded transcript's bytes exactly, in either language.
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
# A case plays with the options of its args file; a Catalan case also with
# --lang=ca, which must change nothing.
for name in human-wins level-reprompts seed-garbage en-human-wins; do
  case_dir=$cases/$name
  args=()
  [ -f "$case_dir/args" ] && mapfile -t args < "$case_dir/args"
  variants=("${args[*]}")
  [ "${#args[@]}" = 0 ] && variants+=(--lang=ca)
  for variant in "${variants[@]}"; do
    read -r -a options <<< "$variant"
    for into in pipe file; do
      rm -f "$work/$seed_file"
      [ -f "$case_dir/seed-before" ] && cp "$case_dir/seed-before" "$work/$seed_file"
      if [ "$into" = pipe ]; then
        (cd "$work" && "$game" "${options[@]}" < "$case_dir/input" | cat > "$work/out.bin"; exit "${PIPESTATUS[0]}")
      else
        (cd "$work" && "$game" "${options[@]}" < "$case_dir/input" > "$work/out.bin")
      fi
      status=$?
      shown="$name${variant:+ ($variant)} into a $into"
      [ "$status" = "$(cat "$case_dir/status")" ] || { echo "$shown: exit status $status"; fail=1; }
      cmp -s "$work/out.bin" "$case_dir/output" || { echo "$shown: output differs from the transcript"; fail=1; }
      if [ -f "$case_dir/seed-after" ]; then
        cmp -s "$work/$seed_file" "$case_dir/seed-after" || { echo "$shown: the seed file differs"; fail=1; }
      fi
    done
  done
done
[ "$fail" = 0 ] && echo "under C.UTF-8, pipe and file output is the transcripts' bytes"
exit "$fail"
