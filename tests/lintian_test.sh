#!/usr/bin/env bash
# The README's package command, then lintian on the package it leaves: no
# error and no warning. The package workflow and the architecture are
# package and this machine's unless given (package-arm64 arm64).
set -u
top=$1 preset=${2:-package} arch=${3:-$(dpkg --print-architecture)}
if ! command -v lintian >/dev/null; then echo "SKIP: lintian is missing"; exit 77; fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! (cd "$top" && cmake --workflow --preset "$preset") > "$log" 2>&1; then
  cat "$log"; echo "the package command failed"; exit 1
fi
deb=$top/build/$preset/vintorla_$(sed -n 's/^project(vintorla VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")_$arch.deb
[ -f "$deb" ] || { echo "no package at $deb"; ls "$(dirname "$deb")"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libc6 (>=' || { echo "Depends does not name libc6: $depends"; exit 1; }
# A cross build must name the packages of the target's own system.
if echo "$depends" | grep -q -E -e '-cross\b|:[a-z0-9]'; then
  echo "Depends names cross packages or an architecture: $depends"; exit 1
fi
lintian --fail-on error,warning "$deb" > "$log" 2>&1
status=$?
grep -v '^running with root privileges is not recommended!$' "$log"
if [ "$status" != 0 ] || grep -q -E '^[EW]: ' "$log"; then
  echo "lintian: errors or warnings on $(basename "$deb") (status $status)"; exit 1
fi
echo "lintian: no error and no warning on $(basename "$deb")"
