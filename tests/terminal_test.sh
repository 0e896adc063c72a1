#!/usr/bin/env bash
# The real program in a real terminal (tmux): each prompt is on the screen
# before the game waits, the answer is typed on the line below it, and the
# board is redrawn after a move.
set -u
game=$(realpath "$1")
if ! command -v tmux >/dev/null; then echo "SKIP: tmux is missing"; exit 77; fi
work=$(mktemp -d)
socket="vintorla-test-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
printf '   2.000000E-001\r\n' > "$work/vintorla.num"
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm
tmux -L "$socket" -f /dev/null new-session -d -s game -x 90 -y 70 \
  "cd '$work' && '$game'; echo EXIT=\$?; sleep 60"

screen() { tmux -L "$socket" capture-pane -p -t game; }

# Waits until the screen holds a line matching the pattern; fails after 10 s.
wait_for() {
  local pattern=$1
  for _ in $(seq 100); do
    if screen | grep -q -E -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  echo "never on screen: $pattern"; screen | tail -30; exit 1
}

# The line of the screen after the last line matching the pattern.
line_after() { screen | grep -A1 -E -- "$1" | tail -n 1; }

type_line() { tmux -L "$socket" send-keys -t game "$1" Enter; }

wait_for 'VINTORLA MELVOR 1\.0'
type_line ''
wait_for '^    :$'
wait_for '4\.-Depredador'
type_line 0
# A refused level brings the prompt back below the typed answer.
wait_for '^0$'
type_line 2
wait_for '^2$'
[ "$(line_after '^2$')" = "" ] || { echo "the level was not followed by the next screen"; exit 1; }
wait_for '^Traus tu'
type_line si
wait_for '^En quina columna tires\?$'
wait_for '^       1   2   3   4   5   6   7$'
type_line 4
wait_for '^4$'
# The board comes back with the human's piece and the computer's mark.
for _ in $(seq 100); do
  [ "$(screen | grep -c -E '^       1   2   3   4   5   6   7$')" -ge 2 ] && break
  sleep 0.1
done
board=$(screen | grep -A 22 -E '^4$')
echo "$board" | grep -q -E '^ +!' || { echo "no mark over the computer's move"; screen | tail -30; exit 1; }
echo "$board" | grep -q -E '^     \|   \|   \|   \| O \|' ||
  { echo "the human's piece is not on the board"; echo "$board"; exit 1; }
[ "$(screen | grep -c -E '^En quina columna tires\?$')" = 2 ] || { echo "the prompt was not written again"; exit 1; }
type_line 0
wait_for '^EXIT=0$'
echo "terminal: prompts shown before each read, answers below them, board redrawn"
