#!/usr/bin/env bash
# The real program with --record and --replay. Recorded cases played with
# --record give their own output, status and seed file, and a line each
# when they end in a win or a draw; each line replayed in a directory whose
# seed file must stay as it is gives status 0 and nothing on stderr. Then
# what goes wrong: a record file that cannot be opened (status 2, nothing
# played) or written (status 1, the game's output whole), a record of
# another version (2), a record whose computer moves part (1).
#
# Then a table of the record and seed files of each kind the system has
# (pipes, devices, links, a sparse file, files that editors left): each
# row refused in one line with its status, or recorded and replayed. On
# Windows the rows of pipes and devices are skipped, the system having
# neither as files.
# usage: record_replay.sh CASES [EMULATOR...] PROGRAM (wine for the .exe)
set -u
cases=$(realpath "$1")
shift
program=("$@")
program[-1]=$(realpath "${program[-1]}")
game() { "${program[@]}" "$@"; }
windows=no
[[ ${program[-1]} == *.exe ]] && windows=yes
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
  (cd "$work/play" && game "${args[@]}" "$@" < "$dir/input" > "$work/out" 2> "$work/err")
  echo $? > "$work/status"
}

# replay FILE [N]: in a directory holding only a decoy seed file, which must stay.
replay() {
  rm -rf "$work/elsewhere"; mkdir "$work/elsewhere"
  printf '%s' "$decoy" > "$work/elsewhere/$seed_file"
  (cd "$work/elsewhere" && game --replay "$@" < /dev/null > "$work/out" 2> "$work/err")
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
if [ "$windows" = no ] && [ -w /dev/full ]; then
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

# The table. Each row runs in a fresh directory $work/row holding the
# human-wins case's seed file; a row that needs what the system lacks says
# so and is skipped.
rows=0 skipped=0
row() {
  local name=$1 needs=$2
  if [ "$windows" = yes ] && [ "$needs" != any ]; then
    echo "skipped on Windows: $name (no $needs as files there)"
    skipped=$((skipped + 1))
    return 1
  fi
  rows=$((rows + 1))
  current=$name
  rm -rf "$work/row"; mkdir "$work/row"
  cp "$cases/human-wins/seed-before" "$work/row/$seed_file"
  return 0
}
# run ARGS...: the program in the row's directory on human-wins' input; a
# run that does not end within a minute is a hang.
run() {
  (cd "$work/row" && timeout 60 "${program[@]}" "$@" < "$cases/human-wins/input" > "$work/out" 2> "$work/err")
  echo $? > "$work/status"
}
# refused STATUS MESSAGE: the run's status, its one line on stderr, nothing on stdout.
refused() {
  [ "$(cat "$work/status")" = "$1" ] || say "$current: status $(cat "$work/status"), expected $1"
  [ "$(cat "$work/err")" = "vintorla: $2" ] || say "$current: stderr '$(cat "$work/err")', expected 'vintorla: $2'"
  [ -s "$work/out" ] && say "$current: the game was played"
  return 0
}
# untouched FILES...: the row's directory holds these and nothing more, the seed file as it was.
untouched() {
  local listed expected
  listed=$(cd "$work/row" && ls -A | sort | tr '\n' ' ')
  expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  [ "$listed" = "$expected" ] || say "$current: the directory holds $listed"
  cmp -s "$work/row/$seed_file" "$cases/human-wins/seed-before" || say "$current: the seed file changed"
}
# replays FILE [N]: the record replays, status 0.
replays() {
  replay "$@"
  [ "$(cat "$work/status")" = 0 ] && [ ! -s "$work/err" ] || say "$current: replay $*: status $(cat "$work/status"): $(cat "$work/err")"
}
no_regular_seed="cannot record the game: the seed file $seed_file is not a regular file"

if row "a seed file that is a pipe" FIFOs; then
  rm "$work/row/$seed_file"; mkfifo "$work/row/$seed_file"
  run --record games.txt; refused 2 "$no_regular_seed"
  [ -p "$work/row/$seed_file" ] && [ ! -e "$work/row/games.txt" ] || say "$current: a file was created or changed"
fi
if row "a seed file that is a character device" devices; then
  rm "$work/row/$seed_file"; ln -s /dev/null "$work/row/$seed_file"
  run --record games.txt; refused 2 "$no_regular_seed"
  [ ! -e "$work/row/games.txt" ] || say "$current: the record file was created"
fi
if row "a seed file that is a directory" any; then
  rm "$work/row/$seed_file"; mkdir "$work/row/$seed_file"
  run --record games.txt; refused 2 "$no_regular_seed"
  [ ! -e "$work/row/games.txt" ] || say "$current: the record file was created"
fi
if row "a seed file over 4096 bytes" any; then
  head -c 5000 /dev/zero | tr '\0' 7 >> "$work/row/$seed_file"
  run --record games.txt; refused 2 "cannot record the game: the seed file $seed_file is longer than a record holds (4096 bytes)"
  [ ! -e "$work/row/games.txt" ] || say "$current: the record file was created"
fi
if row "a record file that is a pipe nobody reads" FIFOs; then
  mkfifo "$work/row/games.txt"
  run --record games.txt; refused 2 "cannot open the record file 'games.txt': a pipe that nobody reads"
  untouched "$seed_file" games.txt
fi
if row "a record file that is a pipe read" FIFOs; then
  mkfifo "$work/row/games.txt"
  # The test's reader holds the pipe open before the game opens it.
  exec 3<> "$work/row/games.txt"
  run --record games.txt
  [ "$(cat "$work/status")" = 0 ] && cmp -s "$work/out" "$cases/human-wins/output" ||
    say "$current: status $(cat "$work/status"), or the output differs"
  piped=
  IFS= read -r -t 60 -u 3 piped
  exec 3>&-
  printf '%s\n' "$piped" > "$work/piped.txt"
  [ "$piped" = "$(head -n 1 "$work/games.txt")" ] || say "$current: the reader got '$piped'"
  replays "$work/piped.txt"
fi
for how in name "symbolic link" "hard link"; do
  if row "the seed file as the record file, by its $how" any; then
    target=$seed_file
    case $how in
      "symbolic link") ln -s "$seed_file" "$work/row/games.txt"; target=games.txt ;;
      "hard link") ln "$work/row/$seed_file" "$work/row/games.txt"; target=games.txt ;;
    esac
    run --record "$target"; refused 2 "cannot open the record file '$target': it is the seed file $seed_file"
    cmp -s "$work/row/$seed_file" "$cases/human-wins/seed-before" || say "$current: the seed file changed"
  fi
done
if row "the seed file's name as the record file, no seed file there" any; then
  rm "$work/row/$seed_file"
  run --record "$seed_file"; refused 2 "cannot open the record file '$seed_file': it is the seed file $seed_file"
  [ -z "$(ls -A "$work/row")" ] || say "$current: left $(ls -A "$work/row")"
fi
if row "a record file whose last line has no line end" any; then
  run --record games.txt
  head -c -1 "$work/row/games.txt" > "$work/row/cut.txt"; mv "$work/row/cut.txt" "$work/row/games.txt"
  cp "$cases/human-wins/seed-before" "$work/row/$seed_file"
  run --record games.txt
  [ "$(cat "$work/status")" = 0 ] || say "$current: status $(cat "$work/status")"
  [ "$(wc -l < "$work/row/games.txt")" = 2 ] || say "$current: $(wc -l < "$work/row/games.txt") lines"
  replays "$work/row/games.txt" 1; replays "$work/row/games.txt" 2
fi
if row "a record file of zero bytes without a line end" any; then
  head -c 300 /dev/zero > "$work/row/games.txt"
  run --record games.txt
  [ "$(cat "$work/status")" = 0 ] && [ "$(wc -l < "$work/row/games.txt")" = 2 ] || say "$current: status $(cat "$work/status"), $(wc -l < "$work/row/games.txt") lines"
  replays "$work/row/games.txt"
fi
for device in /dev/zero /dev/urandom; do
  if row "replaying $device" devices; then
    run --replay "$device"; refused 2 "cannot read '$device': a device, not a file of records"
  fi
done
if row "replaying a sparse file of 2 GB" any; then
  truncate -s 2G "$work/row/sparse.txt"
  run --replay sparse.txt; refused 2 "sparse.txt:1: a line longer than any record (65536 bytes)"
  rm "$work/row/sparse.txt"
fi
if row "replaying a pipe" FIFOs; then
  mkfifo "$work/row/pipe.txt"
  head -n 1 "$work/games.txt" > "$work/row/pipe.txt" &
  replays "$work/row/pipe.txt"
  wait
fi
if row "replaying a record with a byte order mark, CR LF and blanks after it" any; then
  printf '\xEF\xBB\xBF%s \t\r\n' "$(head -n 1 "$work/games.txt")" > "$work/row/edited.txt"
  replays "$work/row/edited.txt"
fi
echo "record and replay table: $rows rows run, $skipped skipped"

[ "$fail" = 0 ] && echo "record and replay: $finished games recorded and replayed, every failure on its line and status"
exit "$fail"
