#!/usr/bin/env bash
# Builds the game for the browser into build-web/ and serves its page on 127.0.0.1.
#   bash tools/web.sh              install what is missing, build, serve (the address is printed)
#   bash tools/web.sh --build      install and build only (build-web/page/ is the page)
#   PORT=8080 bash tools/web.sh    serve on a chosen port (default: a free one)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRICK_WEB_BUILD:-$root/build-web}"

bash "$root/tools/setup.sh"
bash "$root/tools/build_web.sh" "$build"
echo "web: the page is in $build/page"
if [ "${1:-}" = "--build" ]; then exit 0; fi
echo "web: serving it (Ctrl+C stops):"
exec python3 "$root/tools/web_serve.py" "$build/page" "${PORT:-0}"
