# Sourced by the tests that play the real program in a terminal (tmux).
# start_in_tmux runs a command line in a fresh session; screen, wait_for,
# wait_until, type_line and raw_output then work on it. The session and the
# scratch files go away when the test ends.

if ! command -v tmux >/dev/null; then echo "SKIP: tmux is missing"; exit 77; fi
tmux_dir=$(mktemp -d)
tmux_socket="vintorla-test-$$"
stop_tmux() { tmux -L "$tmux_socket" kill-server 2>/dev/null; rm -rf "$tmux_dir"; }
trap stop_tmux EXIT

# Ends the session, so that start_in_tmux can start another.
end_tmux_session() {
  tmux -L "$tmux_socket" kill-server 2>/dev/null
  rm -f "$tmux_dir/go" "$tmux_dir/raw"
  tmux_socket="$tmux_socket+"
}
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm

# tmux itself in UTF-8, whatever the game's locale, so that the screen is
# read back as it shows.
tm() { LC_ALL=C.UTF-8 tmux -u -L "$tmux_socket" -f /dev/null "$@"; }

# start_in_tmux COMMAND-LINE: the command starts only once everything it
# writes to the terminal is being recorded; "EXIT=status" follows its end.
start_in_tmux() {
  local error
  if ! error=$(tm new-session -d -s game -x 90 -y 70 \
      "while [ ! -e '$tmux_dir/go' ]; do sleep 0.05; done; $1; echo EXIT=\$?; sleep 60" 2>&1); then
    echo "SKIP: tmux cannot open a terminal here (no pseudo-terminal?): $error"
    exit 77
  fi
  tm pipe-pane -t game -o "cat > '$tmux_dir/raw'"
  touch "$tmux_dir/go"
}

screen() { tm capture-pane -p -t game; }

# The bytes the command wrote to the terminal so far (the terminal adds a CR
# before each LF).
raw_output() { cat "$tmux_dir/raw"; }

# wait_until WHAT COMMAND...: waits up to 20 s for the command to succeed;
# fails the test with the screen otherwise.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "never happened: $what"; screen | tail -30; exit 1
}

on_screen() { screen | grep -q "$@"; }

# wait_for [-F] PATTERN: a line of the screen matches the extended regular
# expression (or, with -F, holds the text).
wait_for() {
  local how=-E
  if [ "$1" = -F ]; then how=-F; shift; fi
  wait_until "on screen: $1" on_screen "$how" -- "$1"
}

type_line() { tm send-keys -t game "$1" Enter; }
