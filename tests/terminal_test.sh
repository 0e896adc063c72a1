#!/usr/bin/env bash
# The real program in a real terminal (tmux), converting to UTF-8: each
# prompt is on the screen before the game waits, the answer is typed on the
# line below it, a refused answer brings the prompt back, and the board is
# redrawn after a move.
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
game=$(realpath "$1")
. "$(dirname "$0")/tmux_support.sh"
mkdir "$tmux_dir/play"
printf '   2.000000E-001\r\n' > "$tmux_dir/play/$seed_file"
start_in_tmux "cd '$tmux_dir/play' && env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 '$game'"

# The line of the screen after the last line matching the pattern.
line_after() { screen | grep -A1 -E -- "$1" | tail -n 1; }
# The first line that is not blank after the last line matching the pattern.
next_text_after() { screen | tac | sed -n "/$1/q;p" | tac | grep -v -m 1 '^ *$'; }
count_lines() { screen | grep -c -E -- "$1"; }
is() { [ "$1" = "$2" ]; }
at_least() { [ "$1" -ge "$2" ]; }

wait_for 'VINTORLA MELVOR 1\.0'
type_line ''
wait_for '^    :$'
wait_for '4\.-Depredador'
type_line 0
wait_for '^0$'
# A refused level brings the prompt back below the typed answer.
prompt_below_zero() { is "$(line_after '^0$')" "    :"; }
wait_until "the level prompt again below the refused 0" prompt_below_zero
type_line 2
wait_for '^2$'
wait_for '^Traus tu'
after=$(next_text_after '^2$')
[[ $after == "Traus tu "* ]] || { echo "after the level came '$after', not the first-move question"; screen | tail -30; exit 1; }
type_line si
wait_for '^En quina columna tires\?$'
wait_for '^       1   2   3   4   5   6   7$'
type_line 4
wait_for '^4$'
# The board comes back with the human's piece and the computer's mark, and
# the prompt after it.
board_twice() { at_least "$(count_lines '^       1   2   3   4   5   6   7$')" 2; }
prompt_twice() { is "$(count_lines '^En quina columna tires\?$')" 2; }
wait_until "the board drawn again after the move" board_twice
wait_until "the prompt written again after the board" prompt_twice
board=$(screen | grep -A 22 -E '^4$')
echo "$board" | grep -q -E '^ +!' || { echo "no mark over the computer's move"; screen | tail -30; exit 1; }
echo "$board" | grep -q -E '^     \|   \|   \|   \| O \|' ||
  { echo "the human's piece is not on the board"; echo "$board"; exit 1; }
type_line 0
wait_for '^EXIT=0$'
echo "terminal: prompts shown before each read, answers below them, refusals asked again, board redrawn"
