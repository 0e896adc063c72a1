#!/usr/bin/env bash
# The real program where the seed file cannot be written: it must stop with
# the "Protected file" report, exit 1, and leave the file as it was. Root may
# write anything, so the game runs as an unprivileged user where we are root.
set -u
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A copy the unprivileged user can reach, wherever the build tree lives.
cp "$1" "$scratch/vintorla"
chmod 755 "$scratch/vintorla"
game=$scratch/vintorla
work=$scratch/play
mkdir "$work"
chmod 755 "$work"
printf '   7.980000E-001\r\n' > "$work/vintorla.num"
chmod 444 "$work/vintorla.num"

run_game() {
  if [ "$(id -u)" = 0 ]; then
    if ! command -v setpriv >/dev/null; then echo "SKIP: setpriv is missing"; exit 77; fi
    (cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups "$game")
  else
    (cd "$work" && "$game")
  fi
}

# The computer opens, so its very first move needs the seed file.
printf '\n1\nno\n0\n' | run_game > "$work/out.bin"
status=$?
fail=0
if [ "$status" != 1 ]; then echo "exit status $status, expected 1"; fail=1; fi
expected=$(printf '\r\n? Error: Protected file error in file vintorla.num\r\n  Error Code 1035, Status  000B\r\n')
if ! grep -q -F -- "Protected file error in file vintorla.num" "$work/out.bin"; then
  echo "no Protected file report in:"; cat -A "$work/out.bin" | tail -5; fail=1
fi
tail_bytes=$(tail -c 150 "$work/out.bin" | od -An -c | tr -s ' \n' ' ')
case "$(cat "$work/out.bin")" in
  *"$expected"*) ;;
  *) echo "report lines differ: $tail_bytes"; fail=1 ;;
esac
if [ "$(cat "$work/vintorla.num")" != "$(printf '   7.980000E-001\r\n')" ]; then
  echo "the seed file changed"; fail=1
fi
if [ "$(ls "$work" | sort | tr '\n' ' ')" != "out.bin vintorla.num " ]; then
  echo "other files appeared: $(ls "$work")"; fail=1
fi

# A directory that cannot be written and holds no seed file.
rm -f "$work/vintorla.num" "$work/out.bin"
chmod 555 "$work"
printf '\n1\nno\n0\n' | run_game > "$scratch/out.bin"
status=$?
out=$(od -An -c "$scratch/out.bin" | tr -s ' \n' ' ')
chmod 755 "$work"
if [ "$status" != 1 ]; then echo "read-only directory: exit status $status, expected 1"; fail=1; fi
case "$out" in
  *"P r o t e c t e d"*) ;;
  *) echo "read-only directory: no Protected file report: $out"; fail=1 ;;
esac
if [ -e "$work/vintorla.num" ]; then echo "a seed file appeared"; fail=1; fi
[ "$fail" = 0 ] && echo "unwritable seed file: report and exit status as expected"
exit "$fail"
