#!/usr/bin/env bash
# Built with long double as plain double (-mlong-double-64), a program may
# call no library function on long double: the system's libm and libstdc++
# take the x87 format there, so such a call would compute with garbage.
# usage: long_double_calls.sh PROGRAM...
set -u
libm=$(ldd "$1" | awk '$1 ~ /^libm\.so/ { print $3 }')
[ -f "$libm" ] || { echo "no libm found for $1"; exit 1; }
# libm's long double functions: the names ending in l beside a double one.
defined=$(nm -D --defined-only "$libm" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u)
long_double=$(comm -12 <(echo "$defined" | sed -n 's/l$//p' | sort -u) <(echo "$defined") | sed 's/$/l/')
fail=0
for program in "$@"; do
  undefined=$(nm -D --undefined-only "$program" | awk '{ sub(/@.*/, "", $2); print $2 }' | sort -u)
  calls=$(comm -12 <(echo "$undefined") <(echo "$long_double" | sort -u))
  calls+=$'\n'$(echo "$undefined" | c++filt | grep -F 'long double')
  calls=$(echo "$calls" | grep -v '^$')
  if [ -n "$calls" ]; then
    echo "$(basename "$program") calls library functions on long double:"
    echo "$calls"
    fail=1
  fi
done
[ "$fail" = 0 ] && echo "no library call on long double in: $*"
exit "$fail"
