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
# The script writes the number of cases, then one line per case done, to DAMAGE_PROGRESS.
source "$root/tools/progress.sh"
export DAMAGE_PROGRESS="$(mktemp)"
trap 'rm -f "$DAMAGE_PROGRESS"' EXIT
python3 "$root/tools/damage_templates.py" "$build" "$@" &
python=$!
while [ ! -s "$DAMAGE_PROGRESS" ] && kill -0 "$python" 2>/dev/null; do sleep 0.2; done
damage_cases_done() { echo $(($(wc -l <"$DAMAGE_PROGRESS") - 1)); }
[ -s "$DAMAGE_PROGRESS" ] && progress_begin "$(head -n 1 "$DAMAGE_PROGRESS")" \
  "damage_templates: cases" "" damage_cases_done
status=0
wait "$python" || status=$?
[ -s "$DAMAGE_PROGRESS" ] && progress_end
exit "$status"
