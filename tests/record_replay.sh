#!/usr/bin/env bash
# The real program with --record and --replay. Recorded cases played with
# --record give their own output, status and seed file, and a line each
# when they end in a win or a draw; each line replayed in a directory whose
# seed file must stay as it is gives status 0 and nothing on stderr. Then
# what goes wrong: a record file that cannot be opened (status 2, nothing
# played) or written (status 1, the game's output whole), a record of
# another version (2), a record whose computer moves part (1).
set -u
game=$(realpath "$1") cases=$(realpath "$2")
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
say() { echo "$*"; fail=1; }
decoy=$'   5.000000E-001\r\n'

# play CASE ARGS...: the case in a fresh directory; out, err, status in $work.
play() {
  local dir=$cases/$1
  shift
  local args=()
  [ -f "$dir/args" ] && mapfile -t args < "$dir/args"
  rm -rf "$work/play"; mkdir "$work/play"
  [ -f "$dir/seed-before" ] && cp "$dir/seed-before" "$work/play/$seed_file"
  (cd "$work/play" && "$game" "${args[@]}" "$@" < "$dir/input" > "$work/out" 2> "$work/err")
  echo $? > "$work/status"
}

# replay FILE [N]: in a directory holding only a decoy seed file, which must stay.
replay() {
  rm -rf "$work/elsewhere"; mkdir "$work/elsewhere"
  printf '%s' "$decoy" > "$work/elsewhere/$seed_file"
  (cd "$work/elsewhere" && "$game" --replay "$@" < /dev/null > "$work/out" 2> "$work/err")
  echo $? > "$work/status"
  [ "$(ls -A "$work/elsewhere")" = "$seed_file" ] && [ "$(cat "$work/elsewhere/$seed_file")" = "$(printf '%s' "$decoy")" ] ||
    say "--replay $*: the seed file in the directory changed"
}

lines() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }

finished=0
for name in human-wins zero-at-first-prompt level-4-draw en-computer-wins end-of-input-at-column; do
  dir=$cases/$name
  before=$(lines "$work/games.txt")
  play "$name" --record "$work/games.txt"
  cmp -s "$work/out" "$dir/output" || say "$name --record: the output differs"
  [ "$(cat "$work/status")" = "$(cat "$dir/status")" ] || say "$name --record: status $(cat "$work/status")"
  [ -s "$work/err" ] && say "$name --record: something on stderr: $(cat "$work/err")"
  if [ -f "$dir/seed-after" ]; then
    cmp -s "$work/play/$seed_file" "$dir/seed-after" || say "$name --record: the seed file differs"
  else
    [ ! -e "$work/play/$seed_file" ] || say "$name --record: a seed file appeared"
  fi
  added=$(( $(lines "$work/games.txt") - before ))
  case $name in
    zero-at-first-prompt|end-of-input-at-column) [ "$added" = 0 ] || say "$name: an unfinished game added $added lines" ;;
    *) [ "$added" = 1 ] || say "$name: added $added lines, not 1"; finished=$((finished + 1)) ;;
  esac
done

for n in $(seq 1 "$finished"); do
  replay "$work/games.txt" "$n"
  [ "$(cat "$work/status")" = 0 ] || say "replay $n: status $(cat "$work/status"): $(cat "$work/err")"
  [ -s "$work/err" ] && say "replay $n: something on stderr"
done
# The first record's own output, its case's input having nothing the replay would not type.
replay "$work/games.txt" 1
cmp -s "$work/out" "$cases/human-wins/output" || say "replay 1: not human-wins' dialogue"

# The record file cannot be opened: status 2 and nothing played.
play human-wins --record "$work/no/such/dir/games.txt"
[ "$(cat "$work/status")" = 2 ] || say "unopenable record file: status $(cat "$work/status")"
[ -s "$work/out" ] && say "unopenable record file: something on stdout"
[ "$(wc -l < "$work/err")" = 1 ] && grep -q "^vintorla: cannot open the record file " "$work/err" ||
  say "unopenable record file: stderr '$(cat "$work/err")'"
cmp -s "$work/play/$seed_file" "$cases/human-wins/seed-before" || say "unopenable record file: the seed file changed"

# The record cannot be written: the game whole, status 1.
if [ -w /dev/full ]; then
  play computer-wins --record /dev/full
  [ "$(cat "$work/status")" = 1 ] || say "/dev/full: status $(cat "$work/status")"
  cmp -s "$work/out" "$cases/computer-wins/output" || say "/dev/full: the game's output is not whole"
  [ "$(cat "$work/err")" = "vintorla: cannot write to the record file '/dev/full': No space left on device" ] ||
    say "/dev/full: stderr '$(cat "$work/err")'"
fi

# Another version, and a level changed so that the computer plays otherwise.
first=$(head -n 1 "$work/games.txt")
printf '%s\n' "vintorla9${first#vintorla1}" > "$work/other.txt"
replay "$work/other.txt"
[ "$(cat "$work/status")" = 2 ] && [ ! -s "$work/out" ] || say "another version: status $(cat "$work/status")"
grep -q "record: bad version 'vintorla9'" "$work/err" || say "another version: stderr '$(cat "$work/err")'"
printf '%s\n' "${first/level=1 /level=4 }" > "$work/edited.txt"
replay "$work/edited.txt"
[ "$(cat "$work/status")" = 1 ] || say "edited level: status $(cat "$work/status")"
[ "$(wc -l < "$work/err")" = 1 ] && grep -q "^vintorla: replay differs at move [0-9]*: recorded column [1-7], played column [1-7]$" "$work/err" ||
  say "edited level: stderr '$(cat "$work/err")'"

[ "$fail" = 0 ] && echo "record and replay: $finished games recorded and replayed, every failure on its line and status"
exit "$fail"
