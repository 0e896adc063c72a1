#!/usr/bin/env bash
# A failing test fails the run. In a copy of the checkout whose test workflow
# holds one failing test (and nothing else to build, to keep this short), the
# test command and .ci/run must both exit non-zero because of that test, and
# neither may go on to the stages after it.
set -u
top=$(realpath "$1")
. "$top/tools/lib/setup.sh"
missing=$(missing_packages "${TEST_NEEDS[@]}" | tr '\n' ' ')
if [ -n "$missing" ]; then echo "SKIP: the test command would first install: $missing"; exit 77; fi
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
tar -C "$top" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./node_modules -cf - . |
  tar -C "$copy" -xf -
mkdir "$copy/.out"
export VINTORLA_INJECT_FAILING_TEST=1
fail=0

# must_fail NAME COMMAND...: run in the copy as CI runs it, without input.
must_fail() {
  local name=$1 status
  shift
  (cd "$copy" && "$@") < /dev/null > "$copy/.out/$name" 2>&1
  status=$?
  local out=$copy/.out/$name
  if [ "$status" = 0 ]; then echo "$name: exit status 0 with a failing test"; fail=1; fi
  grep -q 'injected\.failing_test (Failed)' "$out" || { echo "$name: the injected test is not what failed"; fail=1; }
  grep -q '^==> Building with warnings as errors and running every test \.\.\. FAILED$' "$out" ||
    { echo "$name: the test stage is not reported as failed"; fail=1; }
  if grep -q -E '^==> (The tests again|A short run|Every stage)' "$out"; then
    echo "$name: went on after the failing stage"; fail=1
  fi
  if [ "$fail" = 0 ]; then echo "$name: exit status $status, stopped at the failing test"; else tail -40 "$out"; fi
}

must_fail test-command tools/test.sh
must_fail ci env CI=true bash .ci/run
exit "$fail"
