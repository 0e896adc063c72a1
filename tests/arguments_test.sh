#!/usr/bin/env bash
# The options: each argument case gives its text on the expected stream only,
# the expected exit status, and leaves the seed file (present or missing)
# exactly as it was. The options of the game itself: its language, --record
# and --replay (whose games tests/record_replay.sh plays).
set -u
game=$(realpath "$1") version=$2
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=$'   7.980000E-001\r\n'
fail=0

printf '%s' "$seed" > "$work/seed"

# expect STREAM STATUS FIRST-LINE ARGUMENTS...: STREAM is out or err, where
# the whole text goes, starting with FIRST-LINE; the other stays empty.
expect() {
  local stream=$1 status=$2 first=$3
  shift 3
  local args=("$@")
  local name="vintorla ${args[*]@Q}" got
  for seeded in yes no; do
    rm -rf "$work/play"; mkdir "$work/play"
    [ "$seeded" = yes ] && printf '%s' "$seed" > "$work/play/$seed_file"
    (cd "$work/play" && "$game" "${args[@]}" < /dev/null > "$work/out" 2> "$work/err")
    got=$?
    [ "$got" = "$status" ] || { echo "$name: exit status $got, expected $status"; fail=1; }
    local quiet=err
    [ "$stream" = err ] && quiet=out
    [ "$(head -n 1 "$work/$stream")" = "$first" ] ||
      { echo "$name: std$stream starts '$(head -n 1 "$work/$stream")', expected '$first'"; fail=1; }
    [ -s "$work/$quiet" ] && { echo "$name: something on std$quiet"; fail=1; }
    if [ "$seeded" = yes ]; then
      [ "$(ls -A "$work/play")" = "$seed_file" ] && cmp -s "$work/play/$seed_file" "$work/seed" ||
        { echo "$name: the seed file changed"; fail=1; }
    else
      [ -z "$(ls -A "$work/play")" ] || { echo "$name: left a file: $(ls -A "$work/play")"; fail=1; }
    fi
  done
}

usage='Usage: vintorla [--lang=ca|en]'
expect out 0 "$usage"               --help
expect out 0 "vintorla $version"    --version
expect err 2 "$usage"               -h
expect err 2 "$usage"               -V
expect err 2 "$usage"               --hel
expect err 2 "$usage"               --versions
expect err 2 "$usage"               --help --version
expect err 2 "$usage"               --version extra
expect err 2 "$usage"               ''
expect err 2 "$usage"               -
expect err 2 "$usage"               --
expect err 2 "$usage"               1
expect err 2 "$usage"               --lang=fr
expect err 2 "$usage"               --lang=EN
expect err 2 "$usage"               --lang=
expect err 2 "$usage"               --lang
expect err 2 "$usage"               --lang en
expect err 2 "$usage"               --lang=en --lang=en
expect err 2 "$usage"               --lang=en --help
expect err 2 "$usage"               --version --lang=ca
expect err 2 "$usage"               --lang=ca extra
expect err 2 "$usage"               --record
expect err 2 "$usage"               --replay
expect err 2 "$usage"               --replay games.txt 0
expect err 2 "$usage"               --replay games.txt two
expect err 2 "$usage"               --record games.txt --replay games.txt
expect err 2 "$usage"               --record a.txt --record b.txt

# The usage says what the game is, its language option, where the seed file
# lives and what the exit status means; --version is one line.
"$game" --help > "$work/help"
for text in 'four in a row' '[--lang=ca|en]' '--lang=en' '--record FILE' '--replay FILE [N]' "$seed_file" \
    'current directory' 'Exit status'; do
  grep -q -F -e "$text" "$work/help" || { echo "--help does not say: $text"; fail=1; }
done
[ "$("$game" --version | wc -l)" = 1 ] || { echo "--version is not one line"; fail=1; }
"$game" -x 2> "$work/usage-err"
cmp -s "$work/help" "$work/usage-err" || { echo "the usage on stderr differs from --help's"; fail=1; }

[ "$fail" = 0 ] && echo "arguments: every case on its stream, with its status, the seed file untouched"
exit "$fail"
