#!/usr/bin/env bash
# Instructions one whole level-4 game costs, counted by callgrind (repeatable
# for the same binary and input, whatever else the machine does). With git
# revisions as arguments, each is built in a scratch work tree and measured in
# the same run, beside the working tree:
#   tools/count_instructions.sh                 the working tree only
#   tools/count_instructions.sh 1a2b3c4 HEAD~2  those revisions, then the working tree
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
case_dir=$top/tests/transcripts/level-4-draw
scratch=$(mktemp -d)
trap 'git -C "$top" worktree prune; rm -rf "$scratch"' EXIT

measure() {  # label binary
  local play=$scratch/play-$RANDOM
  mkdir "$play"
  cp "$case_dir/seed-before" "$play/vintorla.num"
  (cd "$play" && valgrind --tool=callgrind --callgrind-out-file="$play/callgrind.out" "$2" \
      < "$case_dir/input" > "$play/out.bin" 2> "$play/log")
  cmp -s "$play/out.bin" "$case_dir/output" || echo "($1: the game's output differs from the transcript)"
  printf '%-24s %s instructions\n' "$1" "$(grep -E '^summary:' "$play/callgrind.out" | awk '{print $2}')"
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
