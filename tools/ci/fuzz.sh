#!/usr/bin/env bash
# Builds the libFuzzer targets and runs them all at once for SECONDS (default
# 10), each as WORKERS jobs in parallel (FUZZ_WORKERS, default 4), so that
# every job fuzzes for the whole time. All start from the seed corpora kept in
# tests/fuzz/corpus; new inputs go to a scratch copy, so the kept corpora
# change only by hand. A failing input is left in build/fuzz/artifacts.
#   tools/ci/fuzz.sh            short run, as in CI
#   tools/ci/fuzz.sh 600        ten minutes
# Prints one summary line per target (inputs executed, failures) and exits
# non-zero if any target fails to build or finds a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
seconds=${1:-10}
workers=${FUZZ_WORKERS:-4}
targets=(console_readers seed_reader whole_game record)
work=$(mktemp -d "${TMPDIR:-/tmp}/vintorla-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! cmake --workflow --preset fuzz > "$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "fuzz targets: the build failed"
  exit 1
fi

for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus" "$work/$target/jobs" "build/fuzz/artifacts/$target"
  cp tests/fuzz/corpus/"$target"/* "$work/$target/corpus/"
  # libFuzzer writes each job's log to fuzz-N.log in the current directory.
  ( cd "$work/$target/jobs"
    export TMPDIR=$work/$target  # the targets' own scratch directories
    status=0
    "$top/build/fuzz/tests/fuzz/${target}_fuzz" -jobs="$workers" -workers="$workers" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$top/build/fuzz/artifacts/$target/" "$work/$target/corpus" \
      > "$work/$target/run.log" 2>&1 || status=$?
    echo "$status" > "$work/$target/status" ) &
done
wait

failed=0
for target in "${targets[@]}"; do
  status=$(cat "$work/$target/status")
  executed=0 failures=0 finished=0
  for log in "$work/$target"/jobs/fuzz-*.log; do
    [ -f "$log" ] || continue
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    executed=$((executed + ${units:-0}))
    if grep -q '^Done [0-9]* runs in' "$log"; then finished=$((finished + 1)); fi
  done
  # A job that did not reach its end (crash, leak, timeout, out of memory)
  # counts as a failure, as does any job the driver saw end badly.
  failures=$((workers - finished))
  bad_exits=$(grep -c '^=* Job [0-9]* exited with exit code [1-9]' "$work/$target/run.log" || true)
  [ "$bad_exits" -gt "$failures" ] && failures=$bad_exits
  [ "$status" != 0 ] && [ "$failures" = 0 ] && failures=1
  echo "$target: $workers jobs x ${seconds}s, $executed inputs executed, $failures failures," \
       "$(ls "$work/$target/corpus" | wc -l) inputs in the corpus afterwards"
  if [ "$failures" != 0 ]; then
    failed=1
    for log in "$work/$target"/jobs/fuzz-*.log; do
      grep -q '^Done [0-9]* runs in' "$log" && continue
      echo "--- $target, $(basename "$log"):"
      # The report without libFuzzer's and the sanitizers' own frames.
      grep -E "==[0-9]+== ?ERROR|^SUMMARY|Test unit written|^ *#[0-9]+ .* in .*$top/" "$log" |
        grep -v ' in fuzzer::' | head -20
    done
  fi
done
if [ "$failed" != 0 ]; then
  echo "fuzzing found a failure; the inputs are in build/fuzz/artifacts"
  exit 1
fi
