#!/usr/bin/env bash
# Installs what is missing, builds, and plays Brick Runner. Arguments go to brickrun.
# Without a display the autoplay bot plays a few levels headless, one line per run, on progress
# of its own (the player's saves are left alone); arguments given still apply after its own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh" "$root/build" >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "brickrun: no display found; the autoplay bot plays three levels headless instead." >&2
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  status=0
  "$root/build/brickrun" --headless --autoplay --levels 3 --data-dir "$data" "$@" || status=$?
  cat >&2 <<'TEXT'
To play in a window, run this again where there is a display (a desktop session, or ssh -X),
or install the game and start it from your desktop's menu:
  cmake --install build --prefix ~/.local
TEXT
  exit "$status"
fi
exec "$root/build/brickrun" "$@"
