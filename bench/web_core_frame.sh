#!/usr/bin/env bash
# The core's frame at the busiest moment, native against wasm under node, measured one after the
# other on this machine (brick_core_frame_probe of build/ and of build-web/). Prints both lines
# and the ratios; the target is at most 2x.
# Usage: bench/web_core_frame.sh [ROUNDS] [NATIVE_BUILD] [WEB_BUILD]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-5}"
native="${2:-$root/build}/brick_core_frame_probe"
web="${3:-$root/build-web}/brick_core_frame_probe.js"
cmake --build "$(dirname "$native")" --target brick_core_frame_probe >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build "$(dirname "$web")" --target brick_core_frame_probe \
  >/dev/null
n="$("$native" "$rounds")"
w="$(node "$web" "$rounds")"
echo "native $n"
echo "wasm   $w"
python3 - "$n" "$w" <<'PY'
import json, sys
n, w = json.loads(sys.argv[1]), json.loads(sys.argv[2])
print("wasm/native " + ", ".join(f"{k[:-2]} {w[k] / n[k]:.2f}x" for k in ("busiestMs", "meanMs", "p95Ms", "worstMs")))
PY
