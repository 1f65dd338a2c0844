#!/usr/bin/env bash
# Renders the store's item pictures: every character skin ("character/" + its name) and every
# brick style (the loose brick with "Mesh/BrickN" and "Material/BrickN") as a 192-pixel picture
# on a transparent background, into assets/Sprite/Store/skin_N.png and brick_N.png.
# Needs a built brickrun (tools/build.sh) and xvfb-run.
# Usage: tools/thumbnails.sh [BUILD_DIR]    (ASSETS=DIR renders from another assets folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${1:-$root/build}/brickrun"
if [ ! -x "$exe" ]; then
  echo "thumbnails: no $exe; build first (tools/build.sh)" >&2
  exit 1
fi
out="$root/assets/Sprite/Store"
mkdir -p "$out"
assets=()
if [ -n "${ASSETS:-}" ]; then assets=(--assets "$ASSETS"); fi

# The skin names in id order and the number of brick styles, as the game has them.
consts="$root/src/data/main_const.h"
mapfile -t skins < <(sed -n '/SkinNames = {/,/};/p' "$consts" | grep -o '"[^"]*"' | tr -d '"')
bricks="$(sed -n 's/.*BrickTotalCount = \([0-9]*\);.*/\1/p' "$consts")"
if [ "${#skins[@]}" -eq 0 ] || [ -z "$bricks" ]; then
  echo "thumbnails: cannot read the skin names or the brick count from $consts" >&2
  exit 1
fi

render() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" thumbnail "${assets[@]}" --size 192 "$@" \
    >/dev/null
}
for i in "${!skins[@]}"; do
  render template "character/${skins[$i]}" --out "$out/skin_$i.png"
done
for ((i = 0; i < bricks; ++i)); do
  render template Pieces/Brick --mesh "Mesh/Brick$i" --material "Material/Brick$i" \
    --out "$out/brick_$i.png"
done
echo "thumbnails: ${#skins[@]} skins and $bricks brick styles in $out"
