#!/usr/bin/env bash
# Instructions one whole level-4 game costs, counted by callgrind (repeatable
# for the same binary and input, whatever else the machine does): the whole
# run, the computer's move (chooseComputerMove with all it calls), and the
# parts of the move. With git revisions as arguments, each is built in a
# scratch work tree and measured in the same run, beside the working tree:
#   tools/measure/count-instructions.sh                 the working tree only
#   tools/measure/count-instructions.sh 1a2b3c4 HEAD~2  those revisions, then the working tree
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/setup.sh"
seed_file=$(seed_file_name)
case_dir=$top/tests/transcripts/level-4-draw
scratch=$(mktemp -d)
trap 'git -C "$top" worktree prune; rm -rf "$scratch"' EXIT

# The inclusive figure of every function of that name (all its calls).
PARTS=(chooseComputerMove computeColumnHazards findStackedThreatMove findWinningColumn
       findDoubleThreatColumn findForcingStackMove findStackFillColumn findLineBuildingColumn
       pickRandomColumn formatRealField)

measure() {  # label binary
  local play=$scratch/play-$RANDOM
  mkdir "$play"
  cp "$case_dir/seed-before" "$play/$seed_file"
  (cd "$play" && valgrind --tool=callgrind --callgrind-out-file="$play/callgrind.out" "$2" \
      < "$case_dir/input" > "$play/out.bin" 2> "$play/log")
  cmp -s "$play/out.bin" "$case_dir/output" || echo "($1: the game's output differs from the transcript)"
  cmp -s "$play/$seed_file" "$case_dir/seed-after" || echo "($1: the seed file differs from the transcript)"
  callgrind_annotate --inclusive=yes --threshold=100 "$play/callgrind.out" > "$play/inclusive"
  printf '%-24s %12s instructions, whole run\n' "$1" "$(grep -E '^summary:' "$play/callgrind.out" | awk '{print $2}')"
  local part count
  for part in "${PARTS[@]}"; do
    # Lines read "  1,234,567 (12.34%)  file:vintorla::name(arguments) [object]".
    count=$(awk -v name="$part" '
        { line = $0; sub(/^ *[0-9,]+ +\([^)]*\) +/, "", line); sub(/^[^:]*:/, "", line); sub(/^vintorla::/, "", line)
          if (index(line, name "(") == 1) { gsub(",", "", $1); total += $1; found = 1 } }
        END { if (found) print total; else print "-" }' "$play/inclusive")
    printf '%-24s %12s   %s\n' "" "$count" "$part"
  done
}

for revision in "$@"; do
  tree=$scratch/tree-$revision
  git -C "$top" worktree add --detach -q "$tree" "$revision"
  cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVINTORLA_TESTS=OFF >/dev/null
  cmake --build "$tree/build" --target vintorla >/dev/null
  measure "$revision" "$tree/build/vintorla"
done
cmake --workflow --preset release >/dev/null
measure "working tree" "$top/build/release/vintorla"
