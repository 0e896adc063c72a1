#!/usr/bin/env bash
# The real program against seed file faults: each case must end with the
# failure report the game gives for it, exit status 1, and touch no other
# file. Root may write read-only files, so those cases run the game as an
# unprivileged user when we are root. A case that cannot be tried here is
# left out with a message, and then the whole test is a skip (exit 77),
# never a pass.
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A copy the unprivileged user can reach, wherever the build tree lives.
cp "$1" "$scratch/vintorla"
chmod 755 "$scratch/vintorla"
game=$scratch/vintorla
fail=0
skipped=0

skip() {  # NAME REASON
  echo "SKIP $1: $2"
  skipped=1
}

# Can we become the unprivileged user? setpriv may be missing, or present
# but refused (a container without the capability to change users).
unprivileged_ok=yes
if [ "$(id -u)" = 0 ]; then
  if ! command -v setpriv >/dev/null; then
    unprivileged_ok="setpriv is missing"
  elif ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    unprivileged_ok="setpriv cannot change to an unprivileged user here (no permission)"
  fi
fi

# The computer opens, so its very first move needs the seed file.
INPUT='\n1\nno\n0\n'

report() {  # category-name number status-hex; "x" keeps the last line end through $(...)
  printf '\r\n? Error: %s error in file %s\r\n  Error Code%5d, Status  %s\r\nx' "$1" "$seed_file" "$2" "$3"
}

# check NAME UNPRIVILEGED EXPECTED-REPORT EXPECTED-FILES-AFTER; runs in $work
check() {
  local name=$1 unprivileged=$2 expected=${3%x} files=$4 status
  if [ "$unprivileged" = yes ] && [ "$(id -u)" = 0 ]; then
    if [ "$unprivileged_ok" != yes ]; then skip "$name" "$unprivileged_ok"; return 1; fi
    (cd "$work" && printf "$INPUT" | setpriv --reuid=65534 --regid=65534 --clear-groups "$game") > "$scratch/out.bin"
  else
    (cd "$work" && printf "$INPUT" | "$game") > "$scratch/out.bin"
  fi
  status=$?
  if [ "$status" != 1 ]; then echo "$name: exit status $status, expected 1"; fail=1; fi
  # The report ends the output; its last line is the location line.
  printf '%s' "$expected" > "$scratch/expected.bin"
  head -c -"$(tail -n 1 "$scratch/out.bin" | wc -c)" "$scratch/out.bin" |
    tail -c "$(wc -c < "$scratch/expected.bin")" > "$scratch/body.bin"
  if ! cmp -s "$scratch/body.bin" "$scratch/expected.bin"; then
    echo "$name: the report differs:"; tail -c 200 "$scratch/out.bin" | od -c | tail -8; fail=1
  fi
  if ! tail -n 1 "$scratch/out.bin" | grep -q -E '^PC = [0-9A-F]{4}: [0-9A-F]{4}; SS = [0-9A-F]{4}, FP = [0-9A-F]{4}, SP = [0-9A-F]{4}'$'\r''$'; then
    echo "$name: no location line"; fail=1
  fi
  local after
  after=$(cd "$work" && ls -A | tr '\n' ' ')
  if [ "$after" != "$files" ]; then echo "$name: files afterwards '$after', expected '$files'"; fail=1; fi
}

fresh() { rm -rf "$scratch/play"; mkdir "$scratch/play"; chmod 755 "$scratch/play"; work=$scratch/play; }

fresh
printf '   7.980000E-001\r\n' > "$work/$seed_file"; chmod 444 "$work/$seed_file"
if check "read-only seed file" yes "$(report 'Protected file' 1035 000B)" "$seed_file " &&
   [ "$(cat "$work/$seed_file")" != "$(printf '   7.980000E-001\r\n')" ]; then
  echo "read-only seed file: its content changed"; fail=1
fi

fresh
chmod 555 "$work"
check "directory that cannot be written" yes "$(report 'Protected file' 1035 000B)" ""
chmod 755 "$work"

fresh
mkdir "$work/$seed_file"
check "directory in the seed file's place" no "$(report 'Protected file' 1035 000B)" "$seed_file "

if [ -w /dev/full ]; then
  fresh
  ln -s /dev/full "$work/$seed_file"
  check "seed file linked to /dev/full" no "$(report 'Device full' 1028 0008)" "$seed_file "
else
  skip "seed file linked to /dev/full" "/dev/full cannot be written here"
fi

if [ "$fail" != 0 ]; then exit 1; fi
if [ "$skipped" != 0 ]; then
  echo "seed file faults: the cases tried were as expected, but some could not be tried"
  exit 77
fi
echo "seed file faults: every report, exit status and file as expected"
exit 0
