#!/usr/bin/env bash
# Plain vintorla in a terminal (tmux): under LANG=C.UTF-8 the accents of the
# menu and of the first-move question show; under LANG=C the terminal gets
# the code page 437 bytes themselves.
set -u
game=$(realpath "$1")
. "$(dirname "$0")/tmux_support.sh"
if [ "$(LC_ALL=C.UTF-8 locale charmap 2>/dev/null)" != UTF-8 ]; then
  echo "SKIP: there is no C.UTF-8 locale here"; exit 77
fi
fail=0

# check_raw has|lacks TEXT WHAT: what the terminal was sent.
check_raw() {
  local how=$1 text=$2 what=$3
  if raw_output | grep -q -a -F -- "$text"; then
    [ "$how" = has ] || { echo "LANG=$lang: the terminal got $what"; fail=1; }
  else
    [ "$how" = lacks ] || { echo "LANG=$lang: the terminal did not get $what"; fail=1; }
  fi
}

# play_under LANG MENU-LINE LEVEL-3-LINE QUESTION: a short game, each screen checked
# while it shows.
play_under() {
  lang=$1
  local menu=$2 level3=$3 question=$4
  rm -rf "$tmux_dir/play"
  mkdir "$tmux_dir/play"
  start_in_tmux "cd '$tmux_dir/play' && env -u LC_ALL -u LC_CTYPE LANG=$lang '$game'"
  wait_for 'VINTORLA MELVOR 1\.0'
  type_line ''
  wait_for -F "$menu"
  wait_for -F "$level3"
  type_line 1
  wait_for -F "$question"
  type_line si
  wait_for '^En quina columna tires\?$'
  type_line 0
  wait_for '^EXIT=0$'
}

play_under C.UTF-8 '1.-Nene de mamà' '3.-As del disfràs' 'Traus tu (sí/no)?'
check_raw lacks $'mam\x85' "code page 437 bytes"
check_raw has $'1.-Nene de mam\xc3\xa0\r' "the menu line in UTF-8"
end_tmux_session

# tmux drops bytes that are not UTF-8, so the screen shows the letters
# around them; what the game sent is in the raw output.
play_under C '1.-Nene de mam' '3.-As del disfr' 'Traus tu (s'
check_raw has $'1.-Nene de mam\x85\r' "the code page 437 menu line"
check_raw has $'3.-As del disfr\x85s\r' "the code page 437 menu line of level 3"
check_raw has $'Traus tu (s\xa1/no)?\r' "the code page 437 question"
check_raw lacks $'\xc3' "UTF-8 text"

[ "$fail" = 0 ] || exit 1
echo "the accents show under C.UTF-8; under LANG=C the terminal gets code page 437"
