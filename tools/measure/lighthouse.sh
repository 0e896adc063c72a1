#!/usr/bin/env bash
# Lighthouse on the page: builds the site, serves it from 127.0.0.1 and
# prints the performance, accessibility, best-practices and SEO scores for
# the mobile and the desktop presets, with the bytes a load transferred.
# Lighthouse is the version pinned in web/package-lock.json, run with
# Debian's chromium. It prints figures; it is not a test. The full reports:
# build/web/lighthouse/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/setup.sh"
. "$top/web/setup.sh"
install_missing "to build and audit the page" "${WEB_TEST_NEEDS[@]}"
run_stage web-build "Building the page" web_build
exec node "$top/web/test/lighthouse.js" "$top/build/web/site" "$top/build/web/lighthouse"
