#!/usr/bin/env bash
# Start-up to the end of the first frame: headless, and in a window under xvfb-run, with where
# the window's start-up went.
#
# Usage: bench/startup.sh [BUILD_DIR]     (default: build; brickrun must be built there)
#
# Every launch is a returning player's: the data folder exists already. In a window the GL
# driver's on-disk shader cache matters most, so the windowed launches use a cache folder of
# their own (MESA_SHADER_CACHE_DIR): its very first launch, with the cache empty, is timed on
# its own; two more launches fill the cache as a player's earlier sessions would (the driver
# keys part of what it stores on what the first launch stored), and then BENCH_RUNS (default 5)
# launches are timed. The X server's start is not counted: the shell that notes the time runs
# inside the virtual display and execs the game.
#
# Prints, on stdout, one figure a line (milliseconds; a figure that could not be measured is
# left out):
#   headless MS            median of the headless launches
#   window MS              median of the windowed launches, shader cache filled
#   window_first MS        the windowed launch with an empty shader cache
#   window_phases NAME MS ...   medians of the windowed launches' steps: "before-main" (process
#                          start to main()), then brickrun --startup-time's phases in order
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
runs="${BENCH_RUNS:-5}"
brickrun="$build/brickrun"
work="$(mktemp -d "${TMPDIR:-/tmp}/brick_startup_XXXXXX")"
trap 'rm -rf "$work"' EXIT

say() { echo "bench/startup.sh: $*" >&2; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

[ -x "$brickrun" ] || {
  say "no brickrun in $build"
  exit 1
}

launch='echo "started $EPOCHREALTIME"; exec "$@"'
args=(--frames 1 --startup-time --json --data-dir "$work/data")
export MESA_SHADER_CACHE_DIR="$work/shader-cache"

# launch_line COMMAND...: brickrun's --startup-time line with the launch's start added as
# "launchWallSeconds"; nothing when the launch told no first frame.
launch_line() {
  local out start
  out="$("$@" 2>/dev/null)"
  start="$(sed -n 's/^started \([0-9.]*\)$/\1/p' <<<"$out")"
  [ -n "$start" ] || return
  grep '^{' <<<"$out" | jq -c --argjson s "$start" \
    'select(.firstFrameEndWallSeconds) | . + {launchWallSeconds: $s}' 2>/dev/null
}
# ms_of LINE: milliseconds from the launch to the first frame's end.
ms_of() { jq -r '(.firstFrameEndWallSeconds - .launchWallSeconds) * 1000' <<<"$1"; }
windowed_launch() {
  launch_line xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$launch" - "$brickrun" "${args[@]}"
}

"$brickrun" --headless "${args[@]}" >/dev/null 2>&1
say "timing $runs headless launches"
headless=()
for ((i = 0; i < runs; ++i)); do
  line="$(launch_line bash -c "$launch" - "$brickrun" --headless "${args[@]}")"
  [ -n "$line" ] && headless+=("$(ms_of "$line")")
done
[ ${#headless[@]} -gt 0 ] && echo "headless $(printf '%s\n' "${headless[@]}" | median)"

if ! command -v xvfb-run >/dev/null; then
  say "xvfb-run is not installed: no windowed figures"
  exit 0
fi
say "timing the windowed launches: 1 with an empty shader cache, 2 to fill it, $runs timed"
line="$(windowed_launch)"
[ -n "$line" ] && echo "window_first $(ms_of "$line")"
windowed_launch >/dev/null
windowed_launch >/dev/null
: >"$work/window.jsonl"
for ((i = 0; i < runs; ++i)); do windowed_launch >>"$work/window.jsonl"; done
[ -s "$work/window.jsonl" ] || {
  say "no windowed launch told its first frame (the window failed?)"
  exit 0
}
echo "window $(jq -r '(.firstFrameEndWallSeconds - .launchWallSeconds) * 1000' \
  "$work/window.jsonl" | median)"
# The phases' medians, in the order the launches told them.
jq -rs '
  def median: sort | if length % 2 == 1 then .[length / 2 | floor]
                     else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  if .[0].phasesMs == null then empty else
  (map((.mainWallSeconds - .launchWallSeconds) * 1000) | median) as $before
  | (.[0].phasesMs | keys_unsorted) as $names
  | . as $lines
  | "window_phases before-main \($before * 10 | round / 10) " + ([$names[] as $n
      | "\($n) \([$lines[] | .phasesMs[$n] // empty] | median)"] | join(" ")) end' \
  "$work/window.jsonl"
