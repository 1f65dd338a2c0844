#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (ASan + UBSan, tree build-fuzz) and runs each
# of them for SECONDS_PER_TARGET seconds (default 600) on a fresh copy of its seed corpus
# fuzz/corpus/<target>/, all targets at once (FUZZ_JOBS at a time, default 4).
#
#   bash tools/fuzz.sh          # the long run
#   bash tools/fuzz.sh 20       # the CI run
#
# Prints per target the seconds run, the inputs executed and the corpus grown. Fails if any
# target crashes, leaks, trips a sanitizer or a check, hangs on an input or runs out of memory;
# the input that did it is kept in build-fuzz/fuzz-crashes/<target>/ and the target's whole log
# in build-fuzz/fuzz-work/<target>.log. Reproduce with build-fuzz/fuzz_<target> <input>.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
jobs="${FUZZ_JOBS:-4}"
build="$root/build-fuzz"
work="$build/fuzz-work"
crashes="$build/fuzz-crashes"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [SECONDS_PER_TARGET]" >&2
  exit 2
fi

bash "$root/tools/setup.sh"
echo "== build (clang, libFuzzer + ASan + UBSan) in $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DBRICK_FUZZ=ON -DBRICK_TESTS=OFF \
  -DBRICK_BENCH=OFF -DBRICK_APP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target brick_fuzz -j "$(($(nproc 2>/dev/null || echo 2) < 6 ? $(nproc) : 6))"

targets=()
for source in "$root"/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done

rm -rf "$work"
mkdir -p "$work"
# The prefs file target writes a small database per input, each write synced: on a memory
# file system when there is one, so that the disk does not set the pace.
scratch="$work/tmp"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch="$(mktemp -d /dev/shm/brick-fuzz.XXXXXX)"; fi
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

# One target: fresh corpus copy, run, then a summary line in $work/<target>.summary.
run_target() {
  local t="$1" corpus="$work/$1/corpus" log="$work/$1.log"
  mkdir -p "$corpus" "$crashes/$t"
  cp -r "$root/fuzz/corpus/$t/." "$corpus/"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$crashes/$t/")
  [ -f "$root/fuzz/$t.dict" ] && args+=(-dict="$root/fuzz/$t.dict")
  local start end rc=0
  start=$(date +%s)
  TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz_$t" "${args[@]}" "$corpus" >"$log" 2>&1 || rc=$?
  end=$(date +%s)
  local execs files bytes
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  files=$(find "$corpus" -type f | wc -l)
  bytes=$(find "$corpus" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }')
  local seeds
  seeds=$(find "$root/fuzz/corpus/$t" -type f | wc -l)
  local verdict=ok
  if [ "$rc" -ne 0 ] || grep -qE "ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
    verdict="FAILED (exit $rc; see $log)"
  fi
  printf '%-12s %5ss  %12s execs  corpus %4s -> %5s files (%s bytes)  %s\n' \
    "$t" "$((end - start))" "${execs:-?}" "$seeds" "$files" "$bytes" "$verdict" >"$work/$t.summary"
}

echo "== fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
source "$root/tools/progress.sh"
fuzz_targets_done() { find "$work" -maxdepth 1 -name '*.summary' | wc -l; }
progress_begin "${#targets[@]}" "fuzz: targets" $(((${#targets[@]} + jobs - 1) / jobs * seconds)) \
  fuzz_targets_done
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
progress_end

status=0
printf '%-12s %6s  %18s  %s\n' target time executions corpus
for t in "${targets[@]}"; do
  cat "$work/$t.summary"
  grep -q "FAILED" "$work/$t.summary" && status=1
done
kept=$(find "$crashes" -type f | wc -l)
if [ "$status" -ne 0 ]; then
  echo "fuzz: FAILED; $kept input(s) kept in $crashes" >&2
  exit 1
fi
echo "fuzz: no crash, leak or sanitizer report"
