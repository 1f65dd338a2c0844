#!/usr/bin/env bash
# The game in a window under xvfb-run beside the least window on the same stack
# (brick_trivial_window: a GL context that clears and swaps), measured in this one run: the
# draw calls of every screen the game's frame renderer drew, the peak memory, the frame's cost
# and the first frame.
#
# Usage: bench/window_figures.sh [BUILD_DIR]   (default: build; brickrun and
#                                               brick_trivial_window must be built there)
# Prints one figure a line on stdout (a figure that could not be measured is left out):
#   draws SCREEN N          the most draw calls of one frame on that screen (result_and_ad:
#                           every frame of level 1 up to the result screen's advertisement)
#   memory_mb GAME TRIVIAL  peak resident set: 600 frames of the bot's play / 600 clear-and-swaps
#   frame_ms GAME WORST TRIVIAL   mean and worst frame of 300 frames of play (drawn to the end
#                           with glFinish), the trivial program's mean
#   first_frame_ms GAME TRIVIAL   a launch that draws one frame and quits, median of BENCH_RUNS
# Both run without multisampling, the renderer's choice on a software driver.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
runs="${BENCH_RUNS:-3}"
brickrun="$build/brickrun"
trivial="$build/brick_trivial_window"
work="$(mktemp -d "${TMPDIR:-/tmp}/brick_window_XXXXXX")"
trap 'rm -rf "$work"' EXIT
say() { echo "bench/window_figures.sh: $*" >&2; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
for exe in "$brickrun" "$trivial"; do
  [ -x "$exe" ] || { say "no $exe"; exit 1; }
done
command -v xvfb-run >/dev/null || { say "xvfb-run is not installed"; exit 1; }
export MESA_SHADER_CACHE_DIR="$work/shader-cache"
unset BRICKRUN_MSAA

# draws NAME ARGS...: a screenshot run; its busiest frame's draw calls.
draws() {
  local name="$1"
  shift
  local n
  n="$(xvfb-run -a "$brickrun" --data-dir "$work/$name" --screenshot "$work/$name.png" "$@" \
    2>/dev/null | sed -n 's/^brickrun: draw calls [0-9]* in the last frame, \([0-9]*\) in the busiest$/\1/p')"
  [ -n "$n" ] && echo "draws $name $n"
}
draws start --frames 30
draws settings --frames 30 --open-screen SettingUI
draws store_skins --frames 30 --open-screen StoreUI:0
draws store_bricks --frames 30 --open-screen StoreUI:1
draws play --frames 300 --autoplay
# Level 1 played to its result screen and the advertisement it offers (small: 1000 frames).
draws result_and_ad --frames 1000 --autoplay --ads --width 270 --height 480

# peak_kb COMMAND...: the peak resident set of a command run in a virtual display, in kB.
peak_kb() {
  xvfb-run -a /usr/bin/time -f "peak_kb %M" -o "$work/time.txt" "$@" >/dev/null 2>&1
  sed -n 's/^peak_kb \([0-9]*\)$/\1/p' "$work/time.txt"
}
game_kb="$(peak_kb "$brickrun" --data-dir "$work/memory" --autoplay --frames 600)"
trivial_kb="$(peak_kb "$trivial" 600)"
[ -n "$game_kb" ] && [ -n "$trivial_kb" ] &&
  echo "memory_mb $(jq -n "$game_kb / 1024") $(jq -n "$trivial_kb / 1024")"

line="$(xvfb-run -a "$brickrun" --data-dir "$work/frames" --autoplay --screenshot "$work/f.png" \
  --frames 300 2>/dev/null | sed -n 's/^brickrun: drawing a frame took \([0-9.]*\) ms on average, \([0-9.]*\) ms at worst$/\1 \2/p')"
trivial_frame="$(xvfb-run -a "$trivial" 300 2>/dev/null | sed -n 's/.*mean_frame_ms \([0-9.]*\).*/\1/p')"
[ -n "$line" ] && [ -n "$trivial_frame" ] && echo "frame_ms $line $trivial_frame"

# launch_ms COMMAND...: wall time of a launch in the virtual display, the X server's start left
# out (the shell that notes the time runs inside it and execs the program).
launch_ms() {
  xvfb-run -a bash -c 'start=$EPOCHREALTIME; "$@" >/dev/null 2>&1; echo "$start $EPOCHREALTIME"' \
    _ "$@" | awk '{ printf "%.3f\n", ($2 - $1) * 1000 }'
}
# Fill the shader cache first, as a returning player's launches find it.
launch_ms "$brickrun" --data-dir "$work/first" --frames 1 >/dev/null
launch_ms "$brickrun" --data-dir "$work/first" --frames 1 >/dev/null
game_first=(); trivial_first=()
for ((i = 0; i < runs; ++i)); do
  game_first+=("$(launch_ms "$brickrun" --data-dir "$work/first" --frames 1)")
  trivial_first+=("$(launch_ms "$trivial" 1)")
done
echo "first_frame_ms $(printf '%s\n' "${game_first[@]}" | median) $(printf '%s\n' "${trivial_first[@]}" | median)"
