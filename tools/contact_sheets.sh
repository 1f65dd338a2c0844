#!/usr/bin/env bash
# Draws the docs' two contact sheets: every scene look from the player's camera (the first level
# that dresses itself in that look, played by the bot for a few seconds) and the 24 skins side by
# side (the store's pictures). Needs a built brickrun and xvfb-run.
# Usage: tools/contact_sheets.sh [BUILD_DIR]   -> docs/images/looks.png, docs/images/skins.png
# (ASSETS=DIR draws from another assets folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${1:-$root/build}/brickrun"
if [ ! -x "$exe" ]; then
  echo "contact_sheets: no $exe; build first (tools/build.sh)" >&2
  exit 1
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/brick_sheets_XXXXXX")"
trap 'rm -rf "$work"' EXIT
out="$root/docs/images"
assets=()
if [ -n "${ASSETS:-}" ]; then assets=(--assets "$ASSETS"); fi

# The look names in row order, as the game has them.
mapfile -t looks < <(grep -o 'LevelSceneConfig("[a-z0-9]*"' "$root/src/data/main_const.h" |
  grep -o '"[^"]*"' | tr -d '"')
declare -A first_level=()
for ((level = 1; level <= 400 && ${#first_level[@]} < ${#looks[@]}; ++level)); do
  name="$("$exe" inspect level "$level" --data-dir "$work/inspect" | jq -r .lookName)"
  [ -n "${first_level[$name]:-}" ] || first_level[$name]=$level
done

shots=()
for name in "${looks[@]}"; do
  level="${first_level[$name]:-}"
  if [ -z "$level" ]; then
    echo "contact_sheets: no level of the first 400 is dressed as $name; left out" >&2
    continue
  fi
  data="$work/$name"
  "$exe" prefs set LevelId "$level" --data-dir "$data" >/dev/null
  xvfb-run -a -s "-screen 0 1280x1024x24" "$exe" --screenshot "$work/$name.png" --frames 200 \
    --autoplay --width 216 --height 384 --data-dir "$data" "${assets[@]}" >"$work/shot.log" 2>&1 || {
    tail -5 "$work/shot.log" >&2
    exit 1
  }
  echo "contact_sheets: $name from level $level"
  shots+=("$work/$name.png")
done
python3 "$root/tools/contact_sheet.py" --columns 5 --out "$out/looks.png" "${shots[@]}"

skins=()
for ((i = 0; i < 24; ++i)); do skins+=("$root/assets/Sprite/Store/skin_$i.png"); done
python3 "$root/tools/contact_sheet.py" --columns 8 --out "$out/skins.png" "${skins[@]}"
