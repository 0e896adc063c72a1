#!/usr/bin/env bash
# The real program killed at random moments of level-1 sessions with random
# columns, so that it dies in the middle of its seed file rewrites. After each
# kill the seed file's first line must be a whole record the program wrote:
# the one it held before the run, or one the same session writes when it is
# not killed (seed_history prints those). The next run must then read the
# file without recreating it. Now and then a run starts from a line the
# program cannot read, which it recreates: killed, it leaves that line or a
# record.
#   kill_test.sh GAME SEED_HISTORY [KILLS]
# KILLS (default 300) may also come from VINTORLA_KILLS, which wins; the
# random sequence from VINTORLA_KILL_SEED, to replay a failing run.
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
game=$(readlink -f "$1") history=$(readlink -f "$2")
kills=${VINTORLA_KILLS:-${3:-300}}
seed=${VINTORLA_KILL_SEED:-$$}
RANDOM=$seed
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vintorla-kill.XXXXXX")
# Only this shell cleans up: a forked child killed before it runs the game
# would otherwise run the trap and remove the scratch files.
trap '[ "$BASHPID" = '"$$"' ] && rm -rf "$scratch"' EXIT
play=$scratch/play ref=$scratch/ref
mkdir "$play" "$ref"

# A read with a timeout on a descriptor that never has data: a sleep of
# microseconds without starting a process.
exec {never}<> <(:)
pause() { read -r -t "$(printf '0.%06d' "$1")" -u "$never" _; }

session() {  # level 1, either side first, random columns
  printf '\n1\n%s\n' "$([ $((RANDOM % 2)) = 0 ] && echo si || echo no)"
  for _ in $(seq 90); do echo $((RANDOM % 7 + 1)); done
}

# Records the unkilled session writes from the file in $ref; "create" if it
# recreates the file.
records_of() {
  rm -f "$ref/$seed_file"
  cp -p "$play/$seed_file" "$ref/"
  (cd "$ref" && "$history" < "$scratch/input") > "$scratch/records"
}

first_line() {  # the first line without its CR LF; fails if it is not ended by CR LF
  local line
  IFS= read -r line < "$1" || return 1
  [ "${line%$'\r'}" != "$line" ] || return 1
  printf '%s' "${line%$'\r'}"
}

# Starts from a file the program made itself.
session > "$scratch/input"
(cd "$play" && "$game" < "$scratch/input" > /dev/null)
if ! before=$(first_line "$play/$seed_file"); then
  echo "the first run left no seed file line"; exit 1
fi

# The kills spread over [0, span) microseconds after the start; span follows
# the runs' length, so that about half the runs are killed and the kills
# land anywhere in a run.
span=4000

UNREADABLE="hola, aixo no es cap nombre"  # longer than a record
signals=(KILL KILL KILL HUP TERM)
made=0 finished=0 recreated=0 empty=0 partial=0 foreign=0 other_files=0 runs=0
while [ "$made" -lt "$kills" ] && [ "$runs" -lt $((kills * 4)) ]; do
  runs=$((runs + 1))
  session > "$scratch/input"
  # Now and then a file the program cannot read, so that the kills also
  # land in its recreation.
  from=""
  if [ $((RANDOM % 8)) = 0 ]; then
    before=$UNREADABLE from=" from an unreadable file"
    printf '%s\r\n' "$before" > "$play/$seed_file"
  fi
  records_of
  if [ "$before" = "$UNREADABLE" ]; then
    if ! grep -qx create "$scratch/records"; then
      echo "run $runs: an unreadable seed file was not recreated"; foreign=$((foreign + 1))
    fi
  elif grep -qx create "$scratch/records"; then
    recreated=$((recreated + 1))
    echo "run $runs: the seed file left by the kill before was recreated:"
    od -c "$play/$seed_file" | head -4
  fi
  signal=${signals[$((RANDOM % ${#signals[@]}))]}
  delay=$(( (RANDOM * 32768 + RANDOM) % span ))
  (cd "$play" && exec "$game" < "$scratch/input" > /dev/null) &
  pid=$!
  pause "$delay"
  kill -s "$signal" "$pid" 2>/dev/null
  { wait "$pid"; } 2>/dev/null  # no "Killed" notice
  status=$?
  ok=yes
  if [ "$status" -lt 128 ]; then
    finished=$((finished + 1)) span=$((span - span / 16 + 1))
    last=$(tail -n 1 "$scratch/records")
    after=$(first_line "$play/$seed_file") || after="(none)"
    if [ "$after" != "$last" ]; then
      echo "run $runs: an unkilled run left '$after', not its last record '$last'"
      foreign=$((foreign + 1)) ok=no
    fi
  else
    made=$((made + 1)) span=$((span + span / 16 + 1))
    if [ ! -s "$play/$seed_file" ]; then
      echo "kill $made (SIG$signal after ${delay}us$from): the seed file is empty or gone"
      empty=$((empty + 1)) ok=no
    elif ! after=$(first_line "$play/$seed_file"); then
      echo "kill $made (SIG$signal after ${delay}us$from): no whole first line:"; od -c "$play/$seed_file" | head -4
      partial=$((partial + 1)) ok=no
    elif [ "$after" != "$before" ] && ! grep -qxF -- "$after" "$scratch/records"; then
      echo "kill $made (SIG$signal after ${delay}us$from): '$after' is a line the program did not write"
      foreign=$((foreign + 1)) ok=no
    fi
  fi
  if [ "$(ls -A "$play")" != "$seed_file" ]; then
    echo "run $runs: files afterwards: $(ls -A "$play" | tr '\n' ' ')"
    other_files=$((other_files + 1))
  fi
  # A broken file is put back, so that each kill is judged on its own.
  if [ "$ok" = yes ]; then
    before=$after
  else
    rm -rf "$play/$seed_file"
    printf '%s\r\n' "$before" > "$play/$seed_file"
  fi
done
# The last file left must be read as well.
session > "$scratch/input"
records_of
if [ "$before" != "$UNREADABLE" ] && grep -qx create "$scratch/records"; then
  recreated=$((recreated + 1)); echo "the last seed file left was recreated"
fi

echo "kills made: $made (runs $runs, $finished ended before their kill; kills spread over ${span}us at the end; VINTORLA_KILL_SEED=$seed)"
echo "empty or missing: $empty, no whole first line: $partial, not a written record: $foreign," \
     "recreated by the next run: $recreated, other files: $other_files"
[ "$made" -ge "$kills" ] || { echo "too few kills landed before the runs ended"; exit 1; }
[ $((empty + partial + foreign + recreated + other_files)) = 0 ]
