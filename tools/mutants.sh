#!/usr/bin/env bash
# Proves that the tests see a change: applies each one-line change of the kept
# list (tools/mutants.list) to a scratch copy of the tree, rebuilds it
# incrementally, runs the whole test command there and reports which tests
# failed. A change that no test notices SURVIVED; a change whose original
# text is not found in its file is STALE (port the line to the code);
# a change that does not compile is BROKEN. Each of these makes the script
# exit 1. Slow: run by hand or in a slow CI stage, not in every test run.
#
#   tools/mutants.sh [list] [filter]
#     list    the mutant list (default tools/mutants.list)
#     filter  run only the mutants whose file or reason contains this text
#   MUTANT_WORKERS  scratch copies working at once (default 3)
#   MUTANT_JOBS     build and test jobs in each copy (default 2)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
list=$(realpath "${1:-$root/tools/mutants.list}")
filter=${2:-}
workers=${MUTANT_WORKERS:-3}
jobs=${MUTANT_JOBS:-2}
scratch=$root/build/mutants
mkdir -p "$scratch"
rm -f "$scratch"/results-*  # a run with more copies leaves more

# The list, one mutant a record: file, reason, original, replacement and
# (optionally) why it cannot alter behaviour. Records separated by NUL-free
# tab-separated lines in $scratch/mutants.tsv.
python3 - "$list" "$filter" > "$scratch/mutants.tsv" <<'PY'
import sys
path, wanted = sys.argv[1], sys.argv[2]
records, current, last = [], None, None
for number, line in enumerate(open(path, encoding="utf-8"), 1):
    line = line.rstrip("\n")
    if not line.strip() or line.startswith("#"):
        continue
    if line.startswith("  ") and current and last in current:
        # A continued original or replacement: the next line of the change.
        current[last] += " " + line.strip()
        continue
    last = None
    if line.startswith("- "):
        current["original"] = line[2:]
        last = "original"
    elif line.startswith("+ "):
        current["replacement"] = line[2:]
        last = "replacement"
    elif line == "+":
        current["replacement"] = ""
    elif line.startswith("= "):
        current["equivalent"] = (current.get("equivalent", "") + " " + line[2:]).strip()
    elif " | " in line:
        file, reason = line.split(" | ", 1)
        current = {"file": file.strip(), "reason": reason.strip(), "line": number}
        records.append(current)
    else:
        sys.exit(f"{path}:{number}: not a mutant line: {line}")
for index, record in enumerate(records, 1):
    if "original" not in record or "replacement" not in record:
        sys.exit(f"{path}:{record['line']}: a mutant needs a '- ' and a '+ ' line")
    if wanted and wanted not in record["file"] and wanted not in record["reason"]:
        continue
    fields = [str(index), record["file"], record["reason"], record["original"],
              record["replacement"], record.get("equivalent", "")]
    if any("\t" in field for field in fields):
        sys.exit(f"{path}:{record['line']}: no tabs in a mutant")
    print("\t".join(fields))
PY
total=$(wc -l < "$scratch/mutants.tsv")
echo "mutants to run: $total, in $workers scratch copies"

# Replaces the one place where the original text stands (any run of blanks
# in it matches any run of blanks in the file). Exit 3: not found, 4: more
# than one place.
apply_mutant() {
    python3 - "$@" <<'PY'
import re, sys
path, original, replacement = sys.argv[1:4]
text = open(path, encoding="utf-8", errors="surrogateescape").read()
pattern = r"\s+".join(re.escape(part) for part in original.split())
places = list(re.finditer(pattern, text))
if not places:
    sys.exit(3)
if len(places) > 1:
    sys.exit(4)
place = places[0]
text = text[:place.start()] + replacement + text[place.end():]
open(path, "w", encoding="utf-8", errors="surrogateescape").write(text)
PY
}

run_worker() {
    local worker=$1 copy=$scratch/copy-$1 results=$scratch/results-$1
    : > "$results"
    rm -rf "$copy"
    mkdir -p "$copy"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
        tar -xf - -C "$copy"
    (cd "$copy" && cmake --preset test > "$copy.log" 2>&1 && cmake --build build/test -j"$jobs" >> "$copy.log" 2>&1) || {
        echo "worker $worker: the unchanged tree does not build (see $copy.log)" >&2
        echo "SETUP" >> "$results"
        return
    }
    if ! ctest --test-dir "$copy/build/test" -j"$jobs" --timeout 120 >> "$copy.log" 2>&1; then
        echo "worker $worker: the unchanged tree fails its tests (see $copy.log)" >&2
        echo "SETUP" >> "$results"
        return
    fi
    local index file reason original replacement equivalent line=0
    while IFS=$'\t' read -r index file reason original replacement equivalent; do
        line=$((line + 1))
        (( (line - 1) % workers == worker )) || continue
        local target=$copy/$file verdict detail=""
        cp "$target" "$copy.saved" 2>/dev/null || { echo -e "STALE\t$index\t$file\t$reason\tno such file" >> "$results"; continue; }
        set +e
        apply_mutant "$target" "$original" "$replacement"
        local applied=$?
        set -e
        if [ "$applied" = 3 ]; then
            echo -e "STALE\t$index\t$file\t$reason\toriginal text not found: $original" >> "$results"
            continue
        elif [ "$applied" = 4 ]; then
            echo -e "STALE\t$index\t$file\t$reason\toriginal text found in more than one place: $original" >> "$results"
            continue
        elif [ "$applied" != 0 ]; then
            echo -e "BROKEN\t$index\t$file\t$reason\tcould not apply" >> "$results"
            continue
        fi
        if ! cmake --build "$copy/build/test" -j"$jobs" > "$copy.build.log" 2>&1; then
            verdict=BROKEN
            detail="does not compile"
        else
            local output failed
            # The list's own check fails on any applied mutant: it is left out.
            output=$(ctest --test-dir "$copy/build/test" -j"$jobs" --timeout 120 -E '^source\.mutants_list' 2>&1 || true)
            # The names under ctest's "The following tests FAILED:".
            failed=$(awk '/^The following tests FAILED:/ { listed = 1; next }
                          listed && /^[[:space:]]+[0-9]+ - / { print $3; next }
                          listed { listed = 0 }' <<< "$output" | tr '\n' ' ')
            if [ -n "$failed" ]; then
                verdict=KILLED
                detail="by: $failed"
            elif [ -n "$equivalent" ]; then
                verdict=EQUIVALENT
                detail="$equivalent"
            else
                verdict=SURVIVED
            fi
        fi
        echo -e "$verdict\t$index\t$file\t$reason\t$detail" >> "$results"
        cp "$copy.saved" "$target"
    done < "$scratch/mutants.tsv"
}

for ((w = 0; w < workers; w++)); do run_worker "$w" & done
wait

status=0
if grep -qx SETUP "$scratch"/results-*; then
    echo "the unchanged tree is not green in a scratch copy: no verdicts" >&2
    exit 1
fi
sort -t$'\t' -k2,2n "$scratch"/results-* | while IFS=$'\t' read -r verdict index file reason detail; do
    printf '%-10s #%-3s %s: %s  %s\n' "$verdict" "$index" "$file" "$reason" "$detail"
done
for verdict in KILLED EQUIVALENT SURVIVED STALE BROKEN; do
    printf '%s %s  ' "$verdict" "$(cat "$scratch"/results-* | grep -c "^$verdict" || true)"
done
echo
if grep -qE '^(SURVIVED|STALE|BROKEN)' "$scratch"/results-*; then status=1; fi
exit "$status"
