#!/usr/bin/env bash
# The page in a real browser: installs what the browser tests need, builds
# the site and the native program, and runs the tests (headless chromium
# driven by puppeteer-core) against the site served from 127.0.0.1: the
# page's own, its board's, the computer's advice on it, the exact solver's
# advice and review, its records of games
# (undo, shared links), its server's, offline play, storage shared by pages or
# refused, and a new version of the site. Exits non-zero on any failure; each file's
# last line says how many passed and failed.
# Screenshots of failed tests stay in build/web/test-artifacts/; pictures of
# the page at desktop and phone sizes go to build/web/screens/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/tools/lib/setup.sh"
. "$top/web/setup.sh"
install_missing "to build and test the page" "${WEB_TEST_NEEDS[@]}"
run_stage web-build "Building the page" web_build
run_stage web-native "Building the native game to compare with" cmake --workflow --preset release
artifacts="$top/build/web/test-artifacts"
rm -rf "$artifacts"
site="$top/build/web/site"
# The tests bound themselves; timeout is the last resort should they hang.
# Every file runs, whatever the one before gave; any failure fails the whole.
status=0
timeout --kill-after=10 900 node "$top/web/test/browser-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" || status=1
timeout --kill-after=10 900 node "$top/web/test/page-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" \
  "$top/build/web/screens" || status=1
timeout --kill-after=10 900 node "$top/web/test/board-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" \
  "$top/build/web/screens" || status=1
timeout --kill-after=10 900 node "$top/web/test/advice-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" \
  "$top/build/web/screens" || status=1
timeout --kill-after=10 600 node "$top/web/test/answers-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" || status=1
timeout --kill-after=10 900 node "$top/web/test/review-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" || status=1
timeout --kill-after=10 900 node "$top/web/test/record-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" || status=1
timeout --kill-after=10 300 node "$top/web/test/server-test.js" "$site" "$artifacts" || status=1
timeout --kill-after=10 300 node "$top/web/test/offline-test.js" "$site" "$top/tests/transcripts" "$artifacts" || status=1
timeout --kill-after=10 300 node "$top/web/test/storage-test.js" \
  "$site" "$top/tests/transcripts" "$artifacts" "$top/build/release/vintorla" || status=1
timeout --kill-after=10 300 node "$top/web/test/update-test.js" "$site" "$top/build/web/stage" "$artifacts" || status=1
exit "$status"
