# Sourced by tools/play-web.sh, tools/ci/web-test.sh and tools/measure/draw-arithmetic.sh,
# after tools/lib/setup.sh: builds the site into build/web/site once the
# system has what WEB_NEEDS lists.

# emscripten's JavaScript optimizer needs Debian's acorn, which a Node.js
# not from Debian finds only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# web_build: the page's npm packages from the lock file (again only when the
# lock file has changed), then the site.
web_build() {
  if ! cmp -s "$top/web/package-lock.json" "$top/web/node_modules/.installed-lock.json"; then
    echo "Installing the page's npm packages (npm ci)."
    (cd "$top/web" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$top/web/package-lock.json" "$top/web/node_modules/.installed-lock.json"
  fi
  (cd "$top" && cmake --workflow --preset web)
}
