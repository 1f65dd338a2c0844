#!/usr/bin/env bash
# The game's page in headless Chromium (tests/web/browser_test.mjs): it draws level 1, the bot
# wins three levels with the desktop's report lines, a held touch lays bricks, a hidden page
# pauses, a reload keeps the progress.
#
# Usage: tests/web/page_test.sh NATIVE_BUILD WEB_BUILD
# puppeteer-core comes from the lock file (npm ci) on the first run. Exits 77 (skipped, one line
# saying why) where Chromium, node or the built page is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
native="$1/brickrun"
page="$2/page"
source "$here/skip.sh"
skip_without_tools "web page test" node npm chromium
skip_without_file "web page test" "$page/brickweb.js" "tools/web.sh --build"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  # Only puppeteer's own code: the browser is Debian's, never downloaded.
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
exec node --test-reporter=spec "$here/browser_test.mjs" "$page" "$native"
