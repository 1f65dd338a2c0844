#!/usr/bin/env bash
# Counts the instructions of every frame of the worst spill of shed bricks under callgrind (the
# pending sync, the step and the draw list of each frame from the spill on; see
# bench/shed_spill.h) and prints the worst frame's count.
#
#   bash bench/callgrind_spill.sh [BUILD_DIR] [FRAMES [SHED [STYLE]]]
#
# FRAMES, SHED and STYLE go to the probe (see bench/probe/shed_spill_probe.cpp): by default the
# 480 frames of the game's hits at every brick the level holds, in brick style 0.
# BUILD_DIR (default: build) must be configured; the probe target brick_spill_probe is built in
# it. The last line printed is "instructions N frame K" (K from 0, the spill frame).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-build}"
shift || true
probe_args=("$@")
case "$build" in /*) ;; *) build="$root/$build" ;; esac

if ! command -v valgrind >/dev/null; then
  echo "callgrind_spill: valgrind is missing; run tools/setup.sh" >&2
  exit 1
fi
cmake --build "$build" -j4 --target brick_spill_probe >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
  --callgrind-out-file="$work/out" "$build/brick_spill_probe" "${probe_args[@]}" 2>"$work/valgrind.log" >/dev/null)
# One dump per frame, numbered from 1 in frame order.
worst="$(for f in "$work"/out.*; do
  n="${f##*.}"
  awk -v frame="$((n - 1))" '/^totals:/ {print $2, frame}' "$f"
done | sort -n | tail -1)"
[ -n "$worst" ] || { echo "callgrind_spill: no frame was counted" >&2; exit 1; }
echo "instructions ${worst% *} frame ${worst#* }"
