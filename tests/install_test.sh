#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and plays a recorded game with
# the installed program, byte for byte; the man page and the UTF-8 adapter
# are installed beside it.
set -u
build=$1 cases=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if ! DESTDIR="$root/dest" cmake --install "$build" --prefix /usr > "$root/install.log" 2>&1; then
  cat "$root/install.log"; exit 1
fi
fail=0
for file in usr/games/vintorla usr/games/vintorla-utf8 usr/share/man/man6/vintorla.6; do
  [ -f "$root/dest/$file" ] || { echo "not installed: /$file"; fail=1; }
done
grep -q '^\.SH EXIT STATUS' "$root/dest/usr/share/man/man6/vintorla.6" || { echo "man page without its sections"; fail=1; }

case_dir=$cases/level-3-computer-wins
mkdir "$root/play"
cp "$case_dir/seed-before" "$root/play/vintorla.num"
(cd "$root/play" && "$root/dest/usr/games/vintorla" < "$case_dir/input" > "$root/out.bin")
status=$?
[ "$status" = "$(cat "$case_dir/status")" ] || { echo "installed game: exit status $status"; fail=1; }
cmp -s "$root/out.bin" "$case_dir/output" || { echo "installed game: output differs from the transcript"; fail=1; }
cmp -s "$root/play/vintorla.num" "$case_dir/seed-after" || { echo "installed game: seed file differs"; fail=1; }

# The adapter finds the game installed beside it.
(cd "$root/play" && printf '\n1\nsi\n0\n' | "$root/dest/usr/games/vintorla-utf8" > "$root/utf8.bin")
status=$?
[ "$status" = 0 ] || { echo "installed adapter: exit status $status"; fail=1; }
grep -q "Nene de mamà" "$root/utf8.bin" || { echo "installed adapter: no converted text"; fail=1; }
[ "$fail" = 0 ] && echo "install: files in place, the installed game plays its transcript byte for byte"
exit "$fail"
