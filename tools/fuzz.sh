#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 10) from the
# seed corpora kept in tests/fuzz/corpus. New inputs go to a scratch copy, so
# the kept corpora change only by hand. A crash leaves its input in build/fuzz.
#   tools/fuzz.sh            short run, as in CI
#   tools/fuzz.sh 600        ten minutes per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
cmake --workflow --preset fuzz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in console_readers seed_reader whole_game; do
  mkdir -p "$work/$target"
  cp tests/fuzz/corpus/$target/* "$work/$target/"
  echo "== $target: ${seconds}s from $(ls tests/fuzz/corpus/$target | wc -l) seed inputs"
  status=0
  ( cd build/fuzz && ./tests/fuzz/${target}_fuzz -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$work/$target" ) > "$work/$target.log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|artifact_prefix)' "$work/$target.log" || true
  echo "inputs in the corpus afterwards: $(ls "$work/$target" | wc -l)"
  if [ "$status" != 0 ]; then
    tail -40 "$work/$target.log"
    echo "$target: fuzzing found a failure (status $status); its input is in build/fuzz"
    exit 1
  fi
done
