#!/usr/bin/env bash
# The game's folders use only the folders below them (board/ and console/
# at the bottom, opponent/ and solver/ on board/, game/ on all four), no header
# includes itself round a loop, and no source file includes a header that
# leads back to its own header (as x.cpp including run.h, which includes
# x.h, would: x's body would then stand on what stands on x). Reads the
# quoted includes of the five folders.
set -u
cd "$1" || exit 1
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# What each folder may include besides itself.
allowed() {
  case $1 in
    opponent) echo "board" ;;
    solver) echo "board" ;;
    game) echo "board console opponent solver" ;;
    *) echo "" ;;
  esac
}

includes() { sed -n 's/^#include "\([^"]*\)".*/\1/p' "$1"; }

# The headers a header reaches through headers, itself included.
reached() {
  local seen=" $1 " next=("$1") header included
  while [ ${#next[@]} -gt 0 ]; do
    header=${next[0]}
    next=("${next[@]:1}")
    [ -f "$header" ] || continue
    for included in $(includes "$header"); do
      [[ "$seen" == *" $included "* ]] && continue
      seen+="$included "
      next+=("$included")
    done
  done
  echo "$seen"
}

for file in board/* console/* opponent/* solver/* game/*; do
  folder=${file%%/*}
  for included in $(includes "$file"); do
    used=${included%%/*}
    if [ "$used" != "$folder" ] && [[ " $(allowed "$folder") " != *" $used "* ]]; then
      echo "$file includes $included: $folder/ may use only $(allowed "$folder") below it"
      fail=1
    fi
    case $file in *.h) echo "$file $included" >> "$scratch/headers" ;; esac
  done
done

if ! tsort "$scratch/headers" > /dev/null 2> "$scratch/loop"; then
  echo "headers that include themselves round a loop:"
  cat "$scratch/loop"
  fail=1
fi

for source in board/*.cpp console/*.cpp opponent/*.cpp solver/*.cpp game/*.cpp; do
  own=${source%.cpp}.h
  [ -f "$own" ] || continue
  for included in $(includes "$source"); do
    [ "$included" = "$own" ] && continue
    if [[ "$(reached "$included")" == *" $own "* ]]; then
      echo "$source includes $included, which leads back to $own"
      fail=1
    fi
  done
done

[ "$fail" = 0 ] && echo "the folders keep their layers and no include leads round a loop"
exit "$fail"
