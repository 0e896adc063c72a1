# Sourced by tools/play-web.sh, tools/web-test.sh and tools/draw-arithmetic.sh:
# installs what building (and, with "test", testing) the page needs and is
# missing, then the page's npm packages from the lock file, then builds the
# site into build/web/site.
# Each step returns at once on failure, also where the caller tests the
# result (and so set -e does not apply).
#   web_setup [test]
# What it installs is announced on file descriptor 3 when that is open (so a
# caller can keep the build's own output out of sight), else on stdout.
web_say() {
  if { true >&3; } 2>/dev/null; then echo "$*" >&3; else echo "$*"; fi
}

web_setup() {
  local top need=()
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  command -v cmake >/dev/null || need+=(cmake)
  command -v ninja >/dev/null || need+=(ninja-build)
  command -v em++ >/dev/null || need+=(emscripten)
  command -v node >/dev/null || need+=(nodejs)
  command -v npm >/dev/null || need+=(npm)
  [ -f /usr/share/nodejs/acorn/package.json ] || need+=(node-acorn)
  if [ "${1:-}" = test ]; then
    command -v g++ >/dev/null || need+=(g++)
    command -v chromium >/dev/null || need+=(chromium)
    fc-list 2>/dev/null | grep -qi mono || need+=(fonts-dejavu-core)
  fi
  if [ ${#need[@]} -gt 0 ]; then
    web_say "Installing ${need[*]} with apt-get: needed to build${1:+ and test} the page in the browser."
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq || return 1
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${need[@]}" >/dev/null ||
      return 1
  fi

  # emscripten's JavaScript optimizer needs Debian's acorn, which a Node.js
  # not from Debian finds only here.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

  # The npm packages, again only when the lock file has changed.
  if ! cmp -s "$top/web/package-lock.json" "$top/web/node_modules/.installed-lock.json"; then
    web_say "Installing the page's npm packages (npm ci)."
    (cd "$top/web" && npm ci --no-audit --no-fund --loglevel=error) || return 1
    cp "$top/web/package-lock.json" "$top/web/node_modules/.installed-lock.json" || return 1
  fi

  (cd "$top" && cmake --workflow --preset web)
}
