#!/usr/bin/env bash
# The README's package command, then lintian on the package it leaves: no
# error and no warning.
set -u
top=$1
if ! command -v lintian >/dev/null; then echo "SKIP: lintian is missing"; exit 77; fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! (cd "$top" && cmake --workflow --preset package) > "$log" 2>&1; then
  cat "$log"; echo "the package command failed"; exit 1
fi
deb=$top/build/package/vintorla_$(sed -n 's/^project(vintorla VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no package at $deb"; ls "$top/build/package"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>=' || { echo "Depends does not name libc6: $(dpkg-deb -f "$deb" Depends)"; exit 1; }
lintian --fail-on error,warning "$deb" > "$log" 2>&1
status=$?
grep -v '^running with root privileges is not recommended!$' "$log"
if [ "$status" != 0 ] || grep -q -E '^[EW]: ' "$log"; then
  echo "lintian: errors or warnings on $(basename "$deb") (status $status)"; exit 1
fi
echo "lintian: no error and no warning on $(basename "$deb")"
