#!/usr/bin/env bash
# Saves in a real browser (headless Chromium) through brickrun_page.js, the command line of the
# web build over the packed content and the page's saves (IndexedDB):
# - the bot's lines in the page equal the desktop's for the same run;
# - after the browser is closed and opened again on the same profile, the saved values equal
#   those the desktop keeps after that run (LevelId, Coin and the rest);
# - where the browser refuses storage at the start, the game plays on, logs once that the
#   progress stays in memory, and the page sees the refusal; nothing is kept;
# - where the copies find no room, the page sees it and nothing is kept;
# - a second page of the site (another tab) finds the data folder held and does not start.
#
# Usage: tests/web/saves_test.sh NATIVE_BUILD WEB_BUILD
# Exits 77 (skipped, one line saying why) where chromium, node or the web build is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
native="$1/brickrun"
web="$(cd "$2" 2>/dev/null && pwd || echo "$2")"
source "$here/skip.sh"
skip_without_tools "web saves test" node chromium python3
skip_without_file "web saves test" "$web/brickrun_page.js" tools/build_web.sh
work="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "web saves test: $*" >&2
  exit 1
}

mkdir "$work/site"
for f in brickrun_page.js brickrun_page.wasm brickrun.data; do ln -s "$web/$f" "$work/site/$f"; done
cp "$here/saves_page.html" "$work/site/"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# Runs brickrun in the page with the comma-separated arguments $2 on profile $1 (query $3).
page() {
  node --no-warnings --experimental-websocket "$here/run_page.js" \
    "http://127.0.0.1:$port/saves_page.html?${3:-}args=$2" "$work/$1" 90
}
play="--headless,--autoplay,--levels,2,--json,--assets,/assets,--data-dir,/data/brickrun"
list="prefs,list,--data-dir,/data/brickrun"

mkdir "$work/desktop"
"$native" --headless --autoplay --levels 2 --json --data-dir "$work/desktop" >"$work/desktop.json" 2>/dev/null
"$native" prefs list --data-dir "$work/desktop" >"$work/desktop.prefs"

out="$(page kept "$play")" || fail "the page did not play"
grep -qx "exit 0" <<<"$out" || fail "the bot did not win in the page: $out"
grep -qx "refused " <<<"$out" || fail "storage refused in a normal profile: $out"
diff "$work/desktop.json" <(grep '^{' <<<"$out") >&2 || fail "the page's lines differ from the desktop's"

out="$(page kept "$list")" || fail "the page did not list the saves"
diff "$work/desktop.prefs" <(sed '1,2d' <<<"$out") >&2 ||
  fail "the saves read back after the browser restarted differ from the desktop's"

out="$(page refused "$play" "refuse=1&")" || fail "the page did not play with storage refused"
grep -qx "exit 0" <<<"$out" || fail "the bot did not win with storage refused: $out"
grep -q "^refused the browser keeps no data" <<<"$out" || fail "the page did not see the refusal: $out"
[ "$(grep -c "progress stays in memory only" <<<"$out")" = 1 ] ||
  fail "the refusal was not said exactly once: $out"
out="$(page refused "$list")" || fail "the page did not list the saves"
[ "$(sed '1,2d' <<<"$out")" = "" ] || fail "saves were kept although storage was refused: $out"

out="$(page full "$play" "refuse=full&")" || fail "the page did not play with no room left"
grep -qx "exit 0" <<<"$out" || fail "the bot did not win with no room left: $out"
# brickrun plays here in one blocking call, so the copies, and their refusal, come after it; the
# store's side of a refusal met mid-run is tested under node (tests/web/web_saves_test.cpp).
grep -q "^refused the browser has no room left" <<<"$out" || fail "the page did not see the full disk: $out"
out="$(page full "$list")" || fail "the page did not list the saves"
[ "$(sed '1,2d' <<<"$out")" = "" ] || fail "saves were kept although there was no room: $out"

out="$(page tabs "$play" "second=$play&")" || fail "the two pages did not run"
second="$(sed -n '/^second page:$/,$p' <<<"$out")"
[ "$(sed -n 2p <<<"$out")" = "refused " ] && grep -qx "exit 0" <<<"$(sed -n 1p <<<"$out")" ||
  fail "the first page did not play: $out"
grep -q "is in use by another game" <<<"$second" || fail "the second page was not refused: $out"
grep -qx "exit 1" <<<"$second" || fail "the second page did not stop: $out"
