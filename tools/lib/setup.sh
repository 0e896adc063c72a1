# Sourced by the play, test and web scripts of tools/, after they set `top`
# to the checkout: what each command needs from the system, installing what is
# missing, and running a stage quietly with one progress line.

# What each command needs: "debian-package|test that it is there".
BUILD_NEEDS=(
  "cmake|command -v cmake"
  "ninja-build|command -v ninja"
  "g++|command -v g++"
)
# The page: emscripten's JavaScript optimizer needs Debian's acorn.
WEB_NEEDS=(
  "cmake|command -v cmake"
  "ninja-build|command -v ninja"
  "emscripten|command -v em++"
  "nodejs|command -v node"
  "npm|command -v npm"
  "node-acorn|test -f /usr/share/nodejs/acorn/package.json"
)
# The browser tests also play the native program beside the page, in
# chromium, whose screenshots need a monospace font.
WEB_TEST_NEEDS=(
  "${WEB_NEEDS[@]}"
  "g++|command -v g++"
  "chromium|command -v chromium"
  "fonts-dejavu-core|fc-list 2>/dev/null | grep -qi mono"
)
# The Windows program: cross-built with mingw-w64, run under wine, zipped.
WINDOWS_NEEDS=(
  "${BUILD_NEEDS[@]}"
  "g++-mingw-w64-x86-64-posix|command -v x86_64-w64-mingw32-g++-posix"
  "wine64|command -v wine64 || command -v wine || test -x /usr/lib/wine/wine64"
  "zip|command -v zip"
)
# Boost's software extended type, for the draw where long double is double.
SOFTWARE_DRAW_NEEDS=(
  "libboost-dev|test -f /usr/include/boost/multiprecision/cpp_bin_float.hpp"
)
# ARM64 Linux: Debian's cross compiler, and qemu to run what it builds.
ARM64_NEEDS=(
  "g++-aarch64-linux-gnu|command -v aarch64-linux-gnu-g++"
  "qemu-user|command -v qemu-aarch64"
)
# The release: every target's build, packed.
RELEASE_NEEDS=(
  "${BUILD_NEEDS[@]}"
  "${WEB_NEEDS[@]}"
  "g++-aarch64-linux-gnu|command -v aarch64-linux-gnu-g++"
  "g++-mingw-w64-x86-64-posix|command -v x86_64-w64-mingw32-g++-posix"
  "dpkg-dev|command -v dpkg-shlibdeps"
  "file|command -v file"
  "git|command -v git"
  "zip|command -v zip"
)
TEST_NEEDS=(
  "${BUILD_NEEDS[@]}"
  "${WEB_TEST_NEEDS[@]}"
  "${WINDOWS_NEEDS[@]}"
  "libgtest-dev|test -f /usr/include/gtest/gtest.h"
  "libgmock-dev|test -f /usr/include/gmock/gmock.h"
  "libbenchmark-dev|test -f /usr/include/benchmark/benchmark.h"
  "tmux|command -v tmux"
  "valgrind|command -v valgrind"
  "util-linux|command -v setpriv"
  "clang|command -v clang++"
  "libclang-rt-dev|compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a'"
  "lintian|command -v lintian"
  "dpkg-dev|command -v dpkg-shlibdeps"
  "file|command -v file"
  "${SOFTWARE_DRAW_NEEDS[@]}"
  "${ARM64_NEEDS[@]}"
  "${RELEASE_NEEDS[@]}"
)

logs=$top/build/logs

# The seed file's name, from the one constant in the game that holds it.
seed_file_name() {
  sed -n 's/.*SEED_FILE_NAME = "\([^"]*\)".*/\1/p' "$top/game/random_column.h"
}

# Debian's wine64 puts its programs in /usr/lib/wine unless the wine package
# links them into the PATH.
wine_program() {
  command -v wine64 || command -v wine || echo /usr/lib/wine/wine64
}
wine_server() {
  command -v wineserver || echo /usr/lib/wine/wineserver
}

# Prints the packages of the given needs that are not there, one a line.
missing_packages() {
  local need
  for need in "$@"; do
    eval "${need#*|}" >/dev/null 2>&1 || echo "${need%%|*}"
  done
}

# run_stage NAME "WHAT IS HAPPENING" COMMAND...: runs the command in the
# checkout with its output in build/logs/NAME.log, on one progress line; on
# failure shows the log and ends the calling script with status 1.
run_stage() {
  local name=$1 what=$2 start=$SECONDS
  shift 2
  mkdir -p "$logs"
  printf '==> %s ... ' "$what"
  if (cd "$top" && "$@") > "$logs/$name.log" 2>&1 < /dev/null; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "FAILED"
    cat "$logs/$name.log"
    echo "==> $what failed; the output above is kept in $logs/$name.log" >&2
    exit 1
  fi
}

# install_missing WHY NEED...: installs the packages of the needs that are
# missing, with apt-get (through sudo when not root); ends the calling script
# with status 1 when it cannot.
install_missing() {
  local why=$1
  shift
  # Each package once, although several needs lists name it.
  local packages="" package
  for package in $(missing_packages "$@"); do
    case " $packages " in
      *" $package "*) ;;
      *) packages+="${packages:+ }$package" ;;
    esac
  done
  [ -n "$packages" ] || return 0
  local sudo=()
  if ! command -v apt-get >/dev/null; then
    echo "$(basename "$0"): needs these Debian packages $why: $packages" >&2
    echo "There is no apt-get here: install their equivalents and run it again." >&2
    exit 1
  fi
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "$(basename "$0"): needs these packages $why: $packages" >&2
      echo "Installing them needs root, and there is no sudo: run 'apt-get install $packages' as root." >&2
      exit 1
    fi
    sudo=(sudo)
    "${sudo[@]}" -v
  fi
  # shellcheck disable=SC2086  # one word a package
  run_stage install "Installing $packages with apt-get ($why)" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    sh -c "apt-get -o DPkg::Lock::Timeout=600 update &&
           apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $packages"
}
