#!/usr/bin/env bash
# The core frame at the hardest level's busiest moment: builds the Release tree, runs
# BM_BusiestMomentCoreFrame and checks its targets (mean core frame <= 5 % of a 60 Hz frame,
# at most 100 draw calls), then counts the frame's instructions under callgrind twice and
# compares them with bench/results/busiest_frame_instructions.txt.
#
#   bash tools/perf_frame.sh [BUILD_DIR]
#
# Fails when a target is missed, the benchmark fails, or the two callgrind counts differ. An
# instruction count that moved is only reported; re-record it with
# `bash bench/callgrind_frame.sh BUILD_DIR --record` when the change is meant.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
bash "$root/tools/setup.sh"

echo "== build (Release)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target brick_bench brick_frame_probe >/dev/null

echo "== BM_BusiestMomentCoreFrame"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/brick_bench" --benchmark_filter='^BM_BusiestMomentCoreFrame' \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
counter() {
  awk -v key="\"$1\":" '$1 == key {gsub(",", "", $2); print $2; exit}' "$json"
}
if grep -q '"error_occurred": true' "$json"; then
  grep '"error_message"' "$json" >&2
  exit 1
fi
share="$(counter 'share_of_16.7ms_frame')"
calls="$(counter draw_calls)"
for name in share_of_16.7ms_frame draw_calls triangles road_pieces shed_bricks bodies; do
  printf '  %-22s %g\n' "$name" "$(counter "$name")"
done
failed=0
if ! awk -v s="$share" 'BEGIN {exit !(s <= 0.05)}'; then
  echo "perf_frame: the core frame takes $share of a 60 Hz frame, above 0.05" >&2
  failed=1
fi
if ! awk -v c="$calls" 'BEGIN {exit !(c <= 100)}'; then
  echo "perf_frame: $calls draw calls at the busiest moment, above 100" >&2
  failed=1
fi

echo "== instructions of the busiest frame (callgrind, twice)"
bash "$root/bench/callgrind_frame.sh" "$build"
exit "$failed"
