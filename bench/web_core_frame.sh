#!/usr/bin/env bash
# The core's frame in WebAssembly against the native one, measured in one run: the bot plays the
# same levels headless (no drawing, no sound) natively and in node, alternately, RUNS times each;
# prints the time per frame of each and their ratio (the best run of each, so a busy machine's
# hiccups count against neither). Node's start and the module's compile are included.
#
#   bash bench/web_core_frame.sh [NATIVE_BUILD] [WEB_BUILD] [LEVELS] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
native="${1:-$root/build}/brickrun"
web="${2:-$root/build-web}/brickrun.js"
levels="${3:-13}"
runs="${4:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Seconds and frames of one autoplay; its data folder is fresh each time.
play() {
  rm -rf "$work/data"
  local start end
  start=$(date +%s.%N)
  "$@" --headless --autoplay --levels "$levels" --json --seed 7 --data-dir "$work/data" \
    > "$work/lines"
  end=$(date +%s.%N)
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')" \
    "$(jq -s 'map(.frames) | add' "$work/lines")"
}

best_native="" best_web=""
for _ in $(seq "$runs"); do
  read -r seconds frames < <(play "$native")
  echo "native: $seconds s for $frames frames"
  best_native=$(awk -v s="$seconds" -v b="${best_native:-1e9}" 'BEGIN { print (s < b ? s : b) }')
  read -r seconds frames < <(play node "$web")
  echo "wasm:   $seconds s for $frames frames"
  best_web=$(awk -v s="$seconds" -v b="${best_web:-1e9}" 'BEGIN { print (s < b ? s : b) }')
done
awk -v n="$best_native" -v w="$best_web" -v f="$frames" 'BEGIN {
  printf "per frame: native %.3f ms, wasm %.3f ms; wasm / native = %.2f\n", n * 1000 / f,
         w * 1000 / f, w / n }'
