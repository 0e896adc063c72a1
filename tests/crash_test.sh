#!/usr/bin/env bash
# The game dies at every change it makes to its seed file in a session, one
# run for each: just before the Nth change (an open that may create the
# file, a write, a cut), and once half of the Nth write's bytes are written,
# for every N the session reaches. seed_history plays the session and dies
# there by SIGKILL, so the runs are the same on any machine.
#
# Died before a change, the file's first line must be the last record that
# run wrote whole, or the file as it was before the run when it wrote none
# (a missing file may be left created and empty, which the next run treats
# as missing); it must be ended by CR LF, and the next run must read it
# without recreating it, unless it could not read the file the run started
# from either. A torn write mixes the new record with the bytes under it: a
# torn record must still leave a whole line that the next run reads.
# Nothing but the seed file may be left in the directory.
#   crash_test.sh SEED_HISTORY
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
history=$(readlink -f "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vintorla-crash.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
play=$scratch/play next=$scratch/next
mkdir "$play" "$next"
. "$(dirname "$0")/seed_lines.sh"

# The files a run may start from: a record, lines the program cannot read
# (longer and shorter than a record), an empty file, none.
STARTS=(record long short empty missing)
start_file() {  # NAME: puts the start file NAME into $play
  rm -f "$play/$seed_file"
  case $1 in
    record) printf '   5.000000E-001\r\n' > "$play/$seed_file" ;;
    long) printf 'hola, aixo no es cap nombre\r\n' > "$play/$seed_file" ;;
    short) printf 'x\r\n' > "$play/$seed_file" ;;
    empty) : > "$play/$seed_file" ;;
    missing) ;;
  esac
}

# Level 1, where every computer move draws; the human first and the
# computer first, with the same columns.
RANDOM=17
columns=""
for _ in $(seq 60); do columns+=$((RANDOM % 7 + 1))$'\n'; done  # in this shell: a subshell seeds RANDOM afresh
SESSIONS=(si no)

# Whether the next run recreates the file left in $play.
recreated_next() {
  rm -f "$next/$seed_file"
  [ -e "$play/$seed_file" ] && cp -p "$play/$seed_file" "$next/"
  (cd "$next" && "$history" < "$scratch/input") | head -n 1 | grep -qx create
}

runs=0 faults=0 deaths=0
fault() { echo "$case: $*"; faults=$((faults + 1)); }

for first in "${SESSIONS[@]}"; do
  printf '\n1\n%s\n%s' "$first" "$columns" > "$scratch/input"
  for start in "${STARTS[@]}"; do
    start_file "$start"
    [ -e "$play/$seed_file" ] && cp "$play/$seed_file" "$scratch/start"
    for how in before half; do
      for ((n = 1; ; ++n)); do
        case="first=$first start=$start $how $n"
        start_file "$start"
        { (cd "$play" && exec "$history" "$how" "$n" < "$scratch/input" > "$scratch/records"); } 2>/dev/null
        status=$?  # no "Killed" notice
        runs=$((runs + 1))
        if [ "$status" = 0 ]; then  # the session made fewer changes: it ended as usual
          last=$(grep -vx create "$scratch/records" | tail -n 1)
          after=$(first_line "$play/$seed_file") || after="(none)"
          [ "$after" = "$last" ] || fault "ended as usual, it left '$after', not its last record '$last'"
          break
        fi
        if [ "$status" != 137 ]; then
          fault "ended with status $status"; break
        fi
        deaths=$((deaths + 1))
        last=$(grep -vx -e create -e torn "$scratch/records" | tail -n 1)
        torn=no
        grep -qx torn "$scratch/records" && torn=yes
        left=$(ls -A "$play")
        if [ "$left" != "$seed_file" ] && { [ "$start" != missing ] || [ -n "$left" ]; }; then
          fault "files afterwards: $(echo "$left" | tr '\n' ' ')"
        fi
        # Could the run's start or its last whole record be read?
        readable=no
        [ -n "$last" ] || [ "$start" = record ] && readable=yes
        if [ "$torn" = no ] && [ -z "$last" ]; then
          # Nothing written whole: the file as it was.
          if [ "$start" = missing ]; then
            [ ! -e "$play/$seed_file" ] || [ ! -s "$play/$seed_file" ] ||
              fault "no record written, yet the missing file holds: $(od -c "$play/$seed_file" | head -2)"
          elif ! cmp -s "$play/$seed_file" "$scratch/start"; then
            fault "no record written, yet the file changed:"; od -c "$play/$seed_file" | head -4
          fi
        elif [ "$torn" = no ]; then
          if ! after=$(first_line "$play/$seed_file"); then
            fault "no whole first line:"; od -c "$play/$seed_file" | head -4
          elif [ "$after" != "$last" ]; then
            fault "left '$after', not its last record written '$last'"
          fi
        elif [ "$readable" = yes ] && ! first_line "$play/$seed_file" > /dev/null; then
          fault "a torn write left no whole first line:"; od -c "$play/$seed_file" | head -4
        fi
        if recreated_next; then
          if [ "$readable" = yes ]; then
            fault "the next run recreated the file:"; od -c "$play/$seed_file" | head -4
          fi
        elif [ "$readable" = no ] && [ "$torn" = no ]; then
          fault "the next run read the file that this run could not"
        fi
      done
    done
  done
done
echo "runs: $runs, deaths: $deaths, faults: $faults"
[ "$deaths" -gt 0 ] && [ "$faults" = 0 ]
