#!/usr/bin/env bash
# Installs what is missing, builds, and plays Brick Runner. Arguments go to brickrun.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh" "$root/build" >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "brickrun: no display found; playing headless with the autoplay bot instead." >&2
  exec "$root/build/brickrun" --headless "$@"
fi
exec "$root/build/brickrun" "$@"
