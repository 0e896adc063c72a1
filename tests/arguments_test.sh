#!/usr/bin/env bash
# The options: each argument case gives its text on the expected stream only,
# the expected exit status, and leaves the seed file (present or missing)
# exactly as it was. The usage is the program's own (--help); a wrong
# argument is named on one line, with one more pointing to --help. The
# games of --record and --replay are played by tests/record_replay.sh.
set -u
game=$(realpath "$1") version=$2
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=$'   7.980000E-001\r\n'
fail=0

printf '%s' "$seed" > "$work/seed"
"$game" --help > "$work/help"
printf 'vintorla %s\n' "$version" > "$work/version"

# expect STREAM STATUS TEXT ARGUMENTS...: STREAM is out or err, which holds
# exactly the file TEXT; the other stays empty.
expect() {
  local stream=$1 status=$2 text=$3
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
    cmp -s "$work/$stream" "$text" ||
      { echo "$name: std$stream is '$(cat "$work/$stream")', expected '$(cat "$text")'"; fail=1; }
    [ -s "$work/$quiet" ] && { echo "$name: something on std$quiet"; fail=1; }
    if [ "$seeded" = yes ]; then
      [ "$(ls -A "$work/play")" = "$seed_file" ] && cmp -s "$work/play/$seed_file" "$work/seed" ||
        { echo "$name: the seed file changed"; fail=1; }
    else
      [ -z "$(ls -A "$work/play")" ] || { echo "$name: left a file: $(ls -A "$work/play")"; fail=1; }
    fi
  done
}

# refused SAYS ARGUMENTS...: the line naming what is wrong, the pointer to
# --help, status 2.
refused() {
  printf 'vintorla: %s\nTry '\''vintorla --help'\'' for more information.\n' "$1" > "$work/refusal"
  shift
  expect err 2 "$work/refusal" "$@"
}

expect out 0 "$work/help"           --help
expect out 0 "$work/help"           -h
expect out 0 "$work/version"        --version
expect out 0 "$work/version"        -V
refused "unknown option '--bogus'"  --bogus
refused "unknown option '--hel'"    --hel
refused "unknown option '--versions'" --versions
refused "unknown option '-x'"       -x
refused "unknown option '-hV'"      -hV
refused "unknown option '--'"       --
refused "unexpected argument '-'"   -
refused "unexpected argument ''"    ''
refused "unexpected argument '1'"   1
refused "--help takes no other argument" --help --version
refused "unexpected argument 'extra'" --version extra
refused "unknown language 'fr'"     --lang=fr
refused "unknown language 'fr'"     --lang fr
refused "unknown language 'EN'"     --lang=EN
refused "unknown language ''"       --lang=
refused "--lang needs a value"      --lang
refused "--lang given twice"        --lang=en --lang=en
refused "--lang given twice"        --lang en --lang=ca
refused "--help takes no other argument" --lang=en --help
refused "--version takes no other argument" --version --lang=ca
refused "unexpected argument 'extra'" --lang=ca extra
refused "--record needs a value"    --record
refused "--replay needs a value"    --replay
refused "unknown record number '0' (1 or more)" --replay games.txt 0
refused "unknown record number 'two' (1 or more)" --replay games.txt two
refused "unknown record number '07' (1 or more)" --replay games.txt 07
refused "unknown record number '-1' (1 or more)" --replay games.txt -1
refused "--replay needs a file name" --replay=
refused "--replay needs a file name" --replay ''
refused "--record needs a file name" --record=
refused "--record needs a file name" --record ''
refused "unknown hint ''"       --hint=
refused "--why takes no value"      --why=
refused "--help takes no value"     --help=
refused "--version takes no value"  --version=
# An argument is shown on one short line, whatever it holds.
long=$(printf 'x%.0s' $(seq 131000))
refused "unexpected argument '$(printf 'x%.0s' $(seq 200))...'" "$long"
refused "unexpected argument '\\x1B[31mred'" $'\e[31mred'
printf '%s\n' "vintorla: cannot open the record file 'a\\x0Ab/c': No such file or directory" > "$work/refusal"
expect err 2 "$work/refusal" --record $'a\nb/c'
refused "--replay cannot be given with --record" --record games.txt --replay games.txt
refused "--record given twice"      --record a.txt --record b.txt
refused "--hint given twice"        --hint --hint
refused "--why takes no value"      --why=yes
refused "unknown hint 'all'"        --hint=all
refused "--solve takes no other argument" --solve --lang=en
refused "--analyse cannot be given with --hint" --analyse games.txt --hint

# The usage or the version that cannot be written: one line, status 1.
for option in --help --version; do
  "$game" "$option" > /dev/full 2> "$work/err"
  got=$?
  [ "$got" = 1 ] && [ "$(cat "$work/err")" = "vintorla: write error: No space left on device" ] ||
    { echo "$option >/dev/full: status $got, stderr '$(cat "$work/err")'"; fail=1; }
  "$game" "$option" >&- 2> "$work/err"
  got=$?
  [ "$got" = 1 ] && [ "$(cat "$work/err")" = "vintorla: write error: Bad file descriptor" ] ||
    { echo "$option >&-: status $got, stderr '$(cat "$work/err")'"; fail=1; }
done

# The usage says what the game is, its language option, where the seed file
# lives and what the exit status means; --version is one line.
head -n 1 "$work/help" | grep -q '^Usage: vintorla ' || { echo "--help does not start with its usage"; fail=1; }
for text in 'four in a row' '[--lang=ca|en]' '--lang=en' '--record FILE' '--replay FILE [N]' "$seed_file" \
    'current directory' 'Exit status'; do
  grep -q -F -e "$text" "$work/help" || { echo "--help does not say: $text"; fail=1; }
done
[ "$(wc -l < "$work/version")" = 1 ] || { echo "--version is not one line"; fail=1; }

# The language as the next argument plays the same game as joined to its
# option: the same bytes, status and seed file (here the title in English,
# then the end of the input). play NAME ARGUMENTS... puts a run's output,
# status and seed file into NAME.
play() {
  local name=$1
  shift
  rm -rf "$work/play"; mkdir "$work/play"
  printf '%s' "$seed" > "$work/play/$seed_file"
  (cd "$work/play" && printf '\n' | "$game" "$@" > "$work/$name" 2>&1
   echo "status $?" >> "$work/$name"; cat "$seed_file" >> "$work/$name")
}
play joined --lang=en
play two-words --lang en
play catalan --lang=ca
cmp -s "$work/joined" "$work/two-words" || { echo "--lang en does not play as --lang=en does"; fail=1; }
cmp -s "$work/joined" "$work/catalan" && { echo "--lang=en plays as --lang=ca does"; fail=1; }
grep -q -F 'presents:' "$work/joined" || { echo "--lang=en does not play in English"; fail=1; }

# --solve, the real program: a good line answered, a bad one named with its
# line number, status 1, and no seed file made; --analyse of a missing file
# answered as --replay answers it.
rm -rf "$work/play"; mkdir "$work/play"
(cd "$work/play" && printf '2675323565533353776756167476222\n118\n' | "$game" --solve > "$work/out" 2> "$work/err")
got=$?
[ "$got" = 1 ] || { echo "--solve with a bad line: status $got, expected 1"; fail=1; }
[ "$(cat "$work/out")" = "2675323565533353776756167476222 -1 0 x 6 x x x" ] ||
  { echo "--solve wrote '$(cat "$work/out")'"; fail=1; }
[ "$(cat "$work/err")" = "vintorla: line 2: '118': move 3 '8' is not a column from 1 to 7" ] ||
  { echo "--solve said '$(cat "$work/err")'"; fail=1; }
[ -z "$(ls -A "$work/play")" ] || { echo "--solve left a file: $(ls -A "$work/play")"; fail=1; }
# --hint=best in the real program: the perfect column on the empty board
# before the first column prompt.
rm -rf "$work/play"; mkdir "$work/play"
(cd "$work/play" && printf '\n1\nsi\n0\n' | "$game" --hint=best > "$work/out" 2>&1)
[ "$(tr -d '\r' < "$work/out" | grep -A1 -x -F 'Consell: tira a la columna 4 (guanyes)' | tail -n 1)" = \
  'En quina columna tires?' ] ||
  { echo "--hint=best did not advise column 4 before the prompt"; fail=1; }
printf 'vintorla: cannot read '\''missing.txt'\'': No such file or directory\n' > "$work/missing"
expect err 2 "$work/missing" --analyse missing.txt

[ "$fail" = 0 ] && echo "arguments: every case on its stream, with its status, the seed file untouched"
exit "$fail"
