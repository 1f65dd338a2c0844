#!/usr/bin/env bash
# Counts the instructions of one core frame at the hardest level's busiest moment under
# callgrind, twice, and compares the count with the one recorded in
# bench/results/busiest_frame_instructions.txt.
#
#   bash bench/callgrind_frame.sh [BUILD_DIR] [--record]
#
# BUILD_DIR (default: build) is configured as a Release build when it is not configured yet;
# the probe target brick_frame_probe is built in it. The two runs must give the same count (the
# frame is deterministic); the script fails when they do not. --record rewrites the results file
# with this count, the command, the machine, the date and the top functions by inclusive cost.
# The last line printed is "instructions N".
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="build"
record=0
for arg in "$@"; do
  case "$arg" in
    --record) record=1 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) build="$arg" ;;
  esac
done
case "$build" in /*) ;; *) build="$root/$build" ;; esac
results="$root/bench/results/busiest_frame_instructions.txt"

if ! command -v valgrind >/dev/null; then
  echo "callgrind_frame: valgrind is missing; run tools/setup.sh" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j6 --target brick_frame_probe >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run: the probe's own line on stdout, the callgrind file in $work/out.$1.
run_probe() {
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --callgrind-out-file="$work/out.$1" "$build/brick_frame_probe" 2>"$work/valgrind.$1"
}
count_of() {
  awk '/^totals:/ {n = $2} END {print n}' "$work/out.$1"
}

moment="$(run_probe 1)"
run_probe 2 >/dev/null
first="$(count_of 1)"
second="$(count_of 2)"
if [ -z "$first" ] || [ "$first" != "$second" ]; then
  echo "callgrind_frame: two runs counted ${first:-nothing} and ${second:-nothing}" >&2
  exit 1
fi

echo "$moment"
echo "two runs: $first and $second"
callgrind_annotate --inclusive=yes "$work/out.1" 2>/dev/null |
  awk '/file:function/ {on = 1; getline; next} on && NF {print}' |
  grep -v -E '  (\?\?\?:)?(main|brick::bench::|brick::GameSession::Step)' |
  sed -E 's/ \[[^]]*\]$//; s/\?\?\?://; s/^(.{140}).*/\1.../' >"$work/all"
head -15 "$work/all" >"$work/top"
echo "top functions by inclusive cost:"
cat "$work/top"

if [ -f "$results" ]; then
  before="$(awk '/^instructions / {print $2; exit}' "$results")"
  if [ -n "$before" ]; then
    awk -v a="$before" -v b="$first" 'BEGIN {
      printf "change against bench/results/busiest_frame_instructions.txt (%d): %+d (%+.2f %%)\n",
             a, b - a, (b - a) * 100.0 / a }'
  fi
fi

if [ "$record" = 1 ]; then
  {
    echo "instructions $first"
    echo "command: bash bench/callgrind_frame.sh $(basename "$build") --record"
    echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) CPUs"
    echo "date: $(date -u +%Y-%m-%d)"
    echo "tools: $(valgrind --version), $(c++ --version | head -1)"
    echo "moment: $moment"
    echo "top functions by inclusive cost (Ir):"
    cat "$work/top"
  } >"$results"
  echo "recorded in bench/results/busiest_frame_instructions.txt"
fi
echo "instructions $first"
