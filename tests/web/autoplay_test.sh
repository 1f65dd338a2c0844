#!/usr/bin/env bash
# The core compiled for WebAssembly plays as the desktop build does: for each case below, the
# bot's JSON lines from `node brickrun.js` equal those of the native brickrun, and the saves the
# two leave in their fresh data folders hash the same (same keys, same encodings). The second
# case takes the advertisements, whose events come from the ad SDK's worker thread natively and
# from the caller's thread in the one-threaded web build. Last, a refused option: the command
# line's exceptions are caught in wasm as natively (same line, same exit status).
#
# Usage: tests/web/autoplay_test.sh NATIVE_BUILD WEB_BUILD
# Exits 77 (skipped, one line saying why) where node or the web build is missing.
set -euo pipefail
native="$1/brickrun"
web="$2/brickrun.js"
source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"
skip_without_tools "web autoplay test" node
skip_without_file "web autoplay test" "$web" tools/build_web.sh
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "web autoplay test: $*" >&2
  exit 1
}

cases=(
  "--levels 3 --seed 1"
  "--levels 2 --seed 7 --ads --store"
  "--runs 3 --seed 12345 --random-play"
)
for i in "${!cases[@]}"; do
  read -r -a args <<<"${cases[$i]}"
  mkdir "$work/native$i" "$work/web$i"
  "$native" --headless --autoplay --json "${args[@]}" --data-dir "$work/native$i" \
    >"$work/native$i.json" || fail "native brickrun failed on: ${cases[$i]}"
  node "$web" --headless --autoplay --json "${args[@]}" --data-dir "$work/web$i" \
    >"$work/web$i.json" || fail "the web build failed on: ${cases[$i]}"
  [ -s "$work/native$i.json" ] || fail "no lines from native brickrun on: ${cases[$i]}"
  diff "$work/native$i.json" "$work/web$i.json" >&2 ||
    fail "the web build's lines differ from the desktop's on: ${cases[$i]}"
  native_hash="$("$native" prefs hash --data-dir "$work/native$i")"
  web_hash="$("$native" prefs hash --data-dir "$work/web$i")"
  [ "$native_hash" = "$web_hash" ] ||
    fail "the saves differ on: ${cases[$i]} (desktop $native_hash, web $web_hash)"
done

set +e
native_refusal="$("$native" --fps abc 2>&1)"
native_status=$?
web_refusal="$(node "$web" --fps abc 2>&1)"
web_status=$?
set -e
[ "$native_refusal|$native_status" = "$web_refusal|$web_status" ] ||
  fail "a refused option: desktop '$native_refusal' ($native_status), web '$web_refusal' ($web_status)"
