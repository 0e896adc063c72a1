#!/usr/bin/env bash
# The real program killed at random moments of level-1 sessions with random
# columns, so that it dies in the middle of its seed file rewrites: a smoke
# test of real kills beside crash_test.sh, which dies at every change of the
# file in turn. Each run is given the first few lines of its session and
# then waits on its input, so the kill always finds it alive: at work on
# those lines or waiting for the next. The kills spread over a span that
# follows how long the machine takes over the lines, so that about half of
# them land while it works, on any machine.
# After each kill the seed file's first line must be a whole record the program wrote:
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
  local first=no
  [ $((RANDOM % 2)) = 0 ] && first=si  # in this shell: a subshell seeds RANDOM afresh
  printf '\n1\n%s\n' "$first"
  for _ in $(seq 90); do echo $((RANDOM % 7 + 1)); done
}

# Records the unkilled session writes from the file in $ref; "create" if it
# recreates the file.
records_of() {
  rm -f "$ref/$seed_file"
  cp -p "$play/$seed_file" "$ref/"
  (cd "$ref" && "$history" < "$scratch/input") > "$scratch/records"
}

. "$(dirname "$0")/seed_lines.sh"

# The run's input: the script holds it open, so the game waits for more.
keys_pipe=$scratch/keys
mkfifo "$keys_pipe"
# A game that has ended stops reading; the lines left are not wanted.
trap '' PIPE

# The game's state in $state: S while it waits for its input, R or D while
# it works, Z once it has ended.
state_of() {
  state=Z
  { read -r _ _ state _ < "/proc/$1/stat"; } 2>/dev/null
}

# Starts from a file the program made itself.
session > "$scratch/input"
(cd "$play" && "$game" < "$scratch/input" > /dev/null)
if ! before=$(first_line "$play/$seed_file"); then
  echo "the first run left no seed file line"; exit 1
fi

# The kills spread over [0, span) microseconds after a run is given its
# lines; the span grows after a kill that found the game at work and shrinks
# after one that found it waiting for more, so that kills land anywhere in
# the work on any machine.
span=4000
# Enter, level, who begins, then a few columns: few enough that the game
# rarely ends on them, many enough for several draws.
MOST_LINES=12

UNREADABLE="hola, aixo no es cap nombre"  # longer than a record
signals=(KILL KILL KILL HUP TERM)
made=0 finished=0 recreated=0 empty=0 partial=0 foreign=0 other_files=0 runs=0 at_work=0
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
  mapfile -t lines < "$scratch/input"
  given=$((RANDOM % MOST_LINES + 1))
  (cd "$play" && exec "$game" < "$keys_pipe" > /dev/null) &
  pid=$!
  exec {keys}> "$keys_pipe"  # once the game has opened it
  printf '%s\n' "${lines[@]:0:given}" >&"$keys" 2>/dev/null
  pause "$delay"
  state_of "$pid"
  kill -s "$signal" "$pid" 2>/dev/null
  exec {keys}>&-
  { wait "$pid"; } 2>/dev/null  # no "Killed" notice
  status=$?
  if [ "$status" -ge 128 ]; then
    if [ "$state" = S ]; then
      span=$((span - span / 16 + 1))
    else
      span=$((span + span / 16 + 1)) at_work=$((at_work + 1))
    fi
  fi
  ok=yes
  if [ "$status" -lt 128 ]; then
    finished=$((finished + 1))
    last=$(tail -n 1 "$scratch/records")
    after=$(first_line "$play/$seed_file") || after="(none)"
    if [ "$after" != "$last" ]; then
      echo "run $runs: an unkilled run left '$after', not its last record '$last'"
      foreign=$((foreign + 1)) ok=no
    fi
  else
    made=$((made + 1))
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

echo "kills made: $made (runs $runs, $finished games ended on their lines; $at_work kills found the game at work;" \
     "kills spread over ${span}us at the end; VINTORLA_KILL_SEED=$seed)"
echo "empty or missing: $empty, no whole first line: $partial, not a written record: $foreign," \
     "recreated by the next run: $recreated, other files: $other_files"
# Only the sessions' own lengths end a run before its kill, never the speed.
[ "$made" -ge "$kills" ] || { echo "too few kills: too many games ended on their lines"; exit 1; }
[ $((empty + partial + foreign + recreated + other_files)) = 0 ]
