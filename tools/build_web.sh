#!/usr/bin/env bash
# Installs what the web build needs (tools/setup_web.sh: emcc, node, Bullet and SQLite built once
# into the user's cache), then configures and builds the web build tree with emcc.
# Usage: tools/build_web.sh [BUILD_DIR] [extra cmake args...]   (BUILD_DIR: build-web)
# BRICK_WEB_JOBS sets the parallel jobs (default: the machine's cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-web}"
shift || true
jobs="${BRICK_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Emscripten's tools find their node modules (acorn, terser...) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
BRICK_WEB_JOBS="$jobs" bash "$root/tools/setup_web.sh"
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build" -j "$jobs"
