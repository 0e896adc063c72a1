#!/usr/bin/env bash
# The kept mutants (tools/mutants.list) still fit the code: each one's
# original text is found in its file exactly once, as tools/mutants.sh needs
# to apply it (any run of blanks in it matches any run of blanks in the
# file). Reads the files only: no build, no mutant run.
#   tests/mutants_list_test.sh [top] [list]
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
list=${2:-$top/tools/mutants.list}
[ -f "$list" ] || { echo "no mutant list: $list" >&2; exit 1; }

awk -v top="$top" -v list="$list" '
function squeezed(s) { gsub(/[ \t\r]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s); return s }
function textOf(path,    line, text, status) {
    if (path in texts) return texts[path]
    text = ""
    while ((status = (getline line < path)) > 0) text = text " " line
    close(path)
    missing[path] = (status < 0)
    texts[path] = squeezed(text)
    return texts[path]
}
function check(    path, text, wanted, rest, at, found) {
    if (file == "") return
    checked++
    if (original == "") { print list ":" start ": " file ": no original text (a \"- \" line)"; bad++; return }
    path = top "/" file
    text = textOf(path)
    if (missing[path]) { print list ":" start ": " file ": no such file"; bad++; return }
    wanted = squeezed(original)
    found = 0
    for (rest = text; (at = index(rest, wanted)) > 0; rest = substr(rest, at + length(wanted))) found++
    if (found != 1) {
        print list ":" start ": " file ": original text found " found " times, not once: " wanted
        bad++
    }
}
/^#/ || /^[ \t]*$/ { continued = 0; next }
/^  / && continued { original = original " " $0; next }
{ continued = 0 }
/^- / { original = substr($0, 3); continued = 1; next }
/^\+/ || /^= / { next }
/ \| / { check(); file = substr($0, 1, index($0, " | ") - 1); sub(/[ \t]+$/, "", file); original = ""; start = NR; next }
{ print list ":" NR ": not a mutant line: " $0; bad++ }
END {
    check()
    if (bad > 0) { print bad " of " checked " mutants do not fit the code"; exit 1 }
    print checked " mutants, each original text found once"
}' "$list"
