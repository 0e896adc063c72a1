#!/usr/bin/env bash
# The test command: installs what the tests need, then runs each stage below
# with one progress line; a stage's output is kept in build/logs/NAME.log and
# shown only when it fails, and the first failing stage ends the run with
# status 1. Each stage stands on its own line, so that no failure is lost; a
# new stage is one more run_stage line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/tools/lib/setup.sh"
install_missing "to build and run the tests" "${TEST_NEEDS[@]}"

run_stage test "Building with warnings as errors and running every test" cmake --workflow --preset test
run_stage sanitize "The tests again under AddressSanitizer and UndefinedBehaviorSanitizer" cmake --workflow --preset sanitize
run_stage clang "The tests again, built with clang++" cmake --workflow --preset clang
run_stage arm64 "ARM64 Linux: cross-built, every transcript and the signature under qemu-aarch64" cmake --workflow --preset arm64
run_stage long-double-64 "long double as plain double: the draw in software, the transcripts and the signature" \
  cmake --workflow --preset long-double-64
run_stage fuzz "A short run of each fuzz target" tools/ci/fuzz.sh 10
run_stage web "The page in a real browser (headless chromium)" tools/ci/web-test.sh
run_stage windows "The Windows program under wine: every transcript and the signature" tools/ci/windows-test.sh
run_stage release "The release built twice, in two clones: the same checksums" tools/ci/release-twice.sh

# What the test runners counted, from the kept logs.
grep -h -E '^[0-9]+% tests passed|^[0-9]+ passed, [0-9]+ failed' \
  "$logs/test.log" "$logs/sanitize.log" "$logs/clang.log" "$logs/arm64.log" "$logs/long-double-64.log" \
  "$logs/web.log" || true
grep -h 'transcripts played by .*wine' "$logs/windows.log" || true
echo "==> Every stage passed"
