#!/usr/bin/env bash
# The README's play command in a UTF-8 terminal (tmux): the accents of the
# menu and of the first-move question show as they should.
set -u
top=$1
if ! command -v tmux >/dev/null; then echo "SKIP: tmux is missing"; exit 77; fi
work=$(mktemp -d)
socket="vintorla-utf8-test-$$"
cleanup() { tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm
tmux -u -L "$socket" -f /dev/null new-session -d -s game -x 90 -y 60 \
  "cd '$work' && LANG=C.UTF-8 LC_ALL=C.UTF-8 '$top/tools/play.sh'; echo EXIT=\$?; sleep 60"
screen() { tmux -u -L "$socket" capture-pane -p -t game; }
wait_for() {
  for _ in $(seq 600); do
    if screen | grep -q -F -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "never on screen: $1"; screen | tail -25; exit 1
}
wait_for 'VINTORLA MELVOR 1.0'
tmux -L "$socket" send-keys -t game Enter
wait_for '1.-Nene de mamà'
wait_for '3.-As del disfràs'
tmux -L "$socket" send-keys -t game 1 Enter
wait_for 'Traus tu (sí/no)?'
tmux -L "$socket" send-keys -t game si Enter
wait_for 'En quina columna tires?'
tmux -L "$socket" send-keys -t game 0 Enter
wait_for 'EXIT=0'
echo "UTF-8 terminal: accents shown, game ended with status 0"
