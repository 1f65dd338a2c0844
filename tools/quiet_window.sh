#!/usr/bin/env bash
# A player's session in a window under Xvfb with the bot playing, for SECONDS (default 40), then
# closed as a desktop closes a window (SIGTERM). Fails when the game wrote more than a few lines
# to the terminal: a window logs warnings and errors only (-v or BRICK_LOG bring more back).
#
# Usage: tools/quiet_window.sh [SECONDS] [BUILD_DIR]    (defaults: 40, build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-40}"
build="${2:-$root/build}"
most=3
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: tools/quiet_window.sh [SECONDS >= 1] [BUILD_DIR]" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2016  # expanded by the inner shell
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" --autoplay --data-dir "$2/data" >"$2/out" 2>&1 &
  game=$!
  sleep "$3"
  kill -TERM "$game"
  wait "$game"' - "$build/brickrun" "$work" "$seconds" || {
  echo "quiet_window: the game did not close cleanly:" >&2
  cat "$work/out" >&2
  exit 1
}
lines=$(wc -l <"$work/out")
echo "quiet_window: ${seconds}s in a window, $lines lines on the terminal (at most $most)"
if ((lines > most)); then
  cat "$work/out"
  exit 1
fi
