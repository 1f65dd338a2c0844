#!/usr/bin/env bash
# The download of a web build, as a server sends it: each file raw, gzip -9 and brotli -q 11
# (when brotli is installed), and the totals; fails when the compressed total (brotli, else
# gzip) is over the 5 MB budget of a first download.
# Usage: tools/web_sizes.sh [BUILD_DIR] [FILE...]   (default: build-web, brickrun_page's files)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-web}"
shift || true
files=("$@")
[ ${#files[@]} -eq 0 ] && files=(brickrun_page.js brickrun_page.wasm brickrun.data)
budget=$((5 * 1000 * 1000))
total_raw=0 total_gz=0 total_br=0
have_brotli=0
command -v brotli >/dev/null && have_brotli=1
printf '%-24s %10s %10s %10s\n' file raw gzip brotli
for f in "${files[@]}"; do
  [ -f "$build/$f" ] || { echo "web_sizes: no $build/$f" >&2; exit 1; }
  raw=$(stat -c %s "$build/$f")
  gz=$(gzip -9 -c "$build/$f" | wc -c)
  br=-
  [ "$have_brotli" = 1 ] && br=$(brotli -q 11 -c "$build/$f" | wc -c) && total_br=$((total_br + br))
  total_raw=$((total_raw + raw))
  total_gz=$((total_gz + gz))
  printf '%-24s %10s %10s %10s\n' "$f" "$raw" "$gz" "$br"
done
[ "$have_brotli" = 1 ] || total_br=-
printf '%-24s %10s %10s %10s\n' total "$total_raw" "$total_gz" "$total_br"
compressed=$total_gz
[ "$have_brotli" = 1 ] && compressed=$total_br
if [ "$compressed" -gt "$budget" ]; then
  echo "web_sizes: the compressed download ($compressed bytes) is over $budget" >&2
  exit 1
fi
