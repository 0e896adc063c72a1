#!/usr/bin/env bash
# The play command's set-up in a scratch checkout, against stand-in tools on a
# PATH that holds nothing else: it installs exactly what is missing (through
# sudo when not root), says so, stops with a clear message where it cannot,
# shows the build's log only on failure, and ends with the game's status.
set -u
source_top=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# The scratch checkout: the play command and its shared set-up code, and a
# stand-in game that reports how it was started.
mkdir -p "$work/top/tools/lib" "$work/top/build/release"
cp "$source_top/tools/play.sh" "$work/top/tools/"
cp "$source_top/tools/lib/setup.sh" "$work/top/tools/lib/"
printf '#!/bin/sh\necho "game started in $PWD"\nexit 3\n' > "$work/top/build/release/vintorla"
chmod +x "$work/top/build/release/vintorla"

# stand_in NAME BODY: a tool in the bin directory that logs its call.
stand_in() {
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n%s\n' "$1" "$work" "$2" > "$work/bin/$1"
  chmod +x "$work/bin/$1"
}

# setup TOOLS...: a fresh bin directory with the basic tools the script uses
# and the stand-ins named (cmake, ninja, g++, apt-get, sudo, id=N, cmake-fails).
setup() {
  rm -rf "$work/bin" "$work/calls" "$work/top/build/logs"
  mkdir "$work/bin"
  local tool
  for tool in bash sh dirname mkdir tr basename cat env; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
  : > "$work/calls"
  stand_in id 'echo 0'
  for tool in "$@"; do
    case $tool in
      id=*) stand_in id "echo ${tool#id=}" ;;
      cmake-fails) stand_in cmake 'echo "the compiler broke"; exit 1' ;;
      # Installing puts the stand-ins of the packages in place.
      apt-get) stand_in apt-get "for p in \"\$@\"; do
        case \$p in cmake|g++) t=\$p ;; ninja-build) t=ninja ;; *) continue ;; esac
        printf '#!/bin/sh\\nexit 0\\n' > '$work/bin/'\$t; $(command -v chmod) +x '$work/bin/'\$t
      done" ;;
      sudo) stand_in sudo '[ "$1" = -v ] && exit 0; exec "$@"' ;;
      *) stand_in "$tool" 'exit 0' ;;
    esac
  done
}

# play NAME STATUS: runs the play command; checks its status.
play() {
  (cd "$work" && PATH=$work/bin bash top/tools/play.sh) > "$work/out" 2> "$work/err" < /dev/null
  local status=$?
  [ "$status" = "$2" ] || { echo "$1: status $status, expected $2"; cat "$work/out" "$work/err"; fail=1; }
  if grep -q -i 'command not found\|line [0-9]*:' "$work/err"; then echo "$1: a shell error"; cat "$work/err"; fail=1; fi
}
has() {  # NAME FILE TEXT
  grep -q -F -- "$3" "$work/$2" || { echo "$1: $2 lacks: $3"; cat "$work/$2"; fail=1; }
}
lacks() {  # NAME FILE TEXT
  ! grep -q -F -- "$3" "$work/$2" || { echo "$1: $2 holds: $3"; fail=1; }
}

name="everything there"
setup cmake ninja g++ apt-get
play "$name" 3
lacks "$name" calls "apt-get"
has "$name" calls "cmake --workflow --preset release"
has "$name" out "==> Building the game ... done"
has "$name" out "game started in $work"
lacks "$name" out "Installing"

name="nothing there, as root"
setup apt-get
play "$name" 3
has "$name" calls "apt-get -o DPkg::Lock::Timeout=600 update"
has "$name" calls "apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends cmake ninja-build g++"
has "$name" out "==> Installing cmake ninja-build g++ with apt-get (to build the game) ... done"
lacks "$name" calls "sudo"
has "$name" out "game started in $work"

name="only ninja missing"
setup cmake g++ apt-get
play "$name" 3
has "$name" calls "install -y --no-install-recommends ninja-build"
lacks "$name" calls "install -y --no-install-recommends cmake"

name="not root, with sudo"
setup apt-get sudo id=1000
play "$name" 3
has "$name" calls "sudo env DEBIAN_FRONTEND=noninteractive sh -c"
has "$name" calls "apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends cmake ninja-build g++"

name="not root, no sudo"
setup apt-get id=1000
play "$name" 1
has "$name" err "cmake ninja-build g++"
has "$name" err "no sudo"
lacks "$name" calls "apt-get"
lacks "$name" out "game started"

name="no apt-get"
setup
play "$name" 1
has "$name" err "cmake ninja-build g++"
has "$name" err "There is no apt-get here"
lacks "$name" out "game started"

name="the build fails"
setup cmake-fails ninja g++
play "$name" 1
has "$name" out "==> Building the game ... FAILED"
has "$name" out "the compiler broke"
has "$name" err "build/logs/release.log"
lacks "$name" out "game started"

name="the build's output stays in its log"
setup cmake ninja g++
stand_in cmake 'echo "ninja: building 42 things"'
play "$name" 3
lacks "$name" out "building 42 things"
has "$name" top/build/logs/release.log "building 42 things"

[ "$fail" = 0 ] && echo "set-up: installs what is missing and only that, clear stops, quiet builds"
exit "$fail"
