#!/usr/bin/env bash
# The mutant list check refuses what tools/mutants.sh could not apply: an
# original text not found, one found twice, a file that is not there; and
# takes one found once even across a line break.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/mutants_list_test.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int a = 1;\nint b =\n    2;\nreturn 0;\nreturn 0;\n' > "$work/code.cpp"
cat > "$work/list" <<'LIST'
# a comment
code.cpp | found once, across a line break
- int b = 2;
+ int b = 3;
code.cpp | not found
- int c = 1;
+ int c = 2;
code.cpp | found twice
- return 0;
+ return 1;
gone.cpp | no such file
- int a = 1;
+
LIST
set +e
bash "$check" "$work" "$work/list" > "$work/out" 2>&1
status=$?
set -e
faults=()
[ "$status" = 1 ] || faults+=("status $status, not 1")
grep -q "list:5: code.cpp: original text found 0 times" "$work/out" || faults+=("the missing text is not named")
grep -q "list:8: code.cpp: original text found 2 times" "$work/out" || faults+=("the twice-found text is not named")
grep -q "list:11: gone.cpp: no such file" "$work/out" || faults+=("the missing file is not named")
grep -q "list:2:" "$work/out" && faults+=("the entry found once is refused")
grep -q "^3 of 4 mutants do not fit the code$" "$work/out" || faults+=("the count is not 3 of 4")
if [ "${#faults[@]}" -gt 0 ]; then
  printf '%s\n' "${faults[@]}"
  cat "$work/out"
  exit 1
fi
echo "stale, doubled and missing entries refused"
