#!/usr/bin/env bash
# Damages every template under assets/ in turn (missing, cut in half, invalid JSON, the wrong
# shape) and checks that brickrun survives each: a clean exit, an error line naming the file,
# and the game still played. Prints a table of templates x damage kinds and the cases that
# failed; exits non-zero if any did.
# Usage: tools/damage_templates.sh [BUILD_DIR] [--quick] [--jobs N] [--only TEXT] [--keep DIR]
#   BUILD_DIR  a build with brickrun (default: build); a sanitizer build works too
#   --quick    one damage kind per file, rotating through the kinds (the CI form)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  build="$1"
  shift
fi
exec python3 "$root/tools/damage_templates.py" "$build" "$@"
