#!/usr/bin/env bash
# Builds the game for the browser into build-web/ and serves the page on 127.0.0.1.
#   bash tools/web.sh              install what is missing, build, serve (port printed)
#   bash tools/web.sh --build      install and build only (build-web/page/ is the page)
#   PORT=8080 bash tools/web.sh    serve on a chosen port
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRICK_WEB_BUILD:-$root/build-web}"
jobs="${BRICK_WEB_JOBS:-$(( $(nproc 2>/dev/null || echo 2) < 4 ? $(nproc 2>/dev/null || echo 2) : 4 ))}"

bash "$root/tools/setup.sh"
bash "$root/tools/setup_web.sh"
# Emscripten's tools find their node modules only through NODE_PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$jobs" --target brickweb
echo "web: the page is in $build/page"
if [ "${1:-}" = "--build" ]; then exit 0; fi
exec python3 "$root/tools/web_serve.py" "$build/page" "${PORT:-0}"
