#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and plays a recorded game with
# the installed program, byte for byte; the compressed man page, the
# copyright file and the changelog are installed beside it.
set -u
seed_file=${VINTORLA_SEED_FILE:?the name of the seed file, set by the build}
build=$1 cases=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if ! DESTDIR="$root/dest" cmake --install "$build" --prefix /usr > "$root/install.log" 2>&1; then
  cat "$root/install.log"; exit 1
fi
fail=0
for file in usr/games/vintorla usr/share/man/man6/vintorla.6.gz \
            usr/share/doc/vintorla/copyright usr/share/doc/vintorla/changelog.gz; do
  [ -f "$root/dest/$file" ] || { echo "not installed: /$file"; fail=1; }
done
extra=$(cd "$root/dest" && find . -type f | sort | grep -v -x -E '\./usr/(games/vintorla|share/man/man6/vintorla\.6\.gz|share/doc/vintorla/(copyright|changelog\.gz))')
[ -z "$extra" ] || { echo "installed besides: $extra"; fail=1; }
for section in OPTIONS 'HOW TO PLAY' FILES 'EXIT STATUS'; do
  gzip -dc "$root/dest/usr/share/man/man6/vintorla.6.gz" | grep -q "^\.SH \"*$section\"*\$" ||
    { echo "man page without its section $section"; fail=1; }
done
grep -q -F 'Permission is hereby granted' "$root/dest/usr/share/doc/vintorla/copyright" ||
  { echo "the copyright file lacks the licence"; fail=1; }

case_dir=$cases/level-3-computer-wins
mkdir "$root/play"
cp "$case_dir/seed-before" "$root/play/$seed_file"
(cd "$root/play" && "$root/dest/usr/games/vintorla" < "$case_dir/input" > "$root/out.bin")
status=$?
[ "$status" = "$(cat "$case_dir/status")" ] || { echo "installed game: exit status $status"; fail=1; }
cmp -s "$root/out.bin" "$case_dir/output" || { echo "installed game: output differs from the transcript"; fail=1; }
cmp -s "$root/play/$seed_file" "$case_dir/seed-after" || { echo "installed game: seed file differs"; fail=1; }
[ "$fail" = 0 ] && echo "install: files in place, the installed game plays its transcript byte for byte"
exit "$fail"
