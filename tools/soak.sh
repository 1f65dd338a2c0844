#!/usr/bin/env bash
# Soak under AddressSanitizer + UndefinedBehaviorSanitizer: the bot plays at random (it falls,
# loses, resumes through advertisements, draws in the store, switches the settings) for RUNS
# runs in all, spread over PARALLEL processes, each with its own data folder and seed.
#
# Usage: tools/soak.sh [RUNS] [PARALLEL]     (defaults: 2000 runs, one process per two cores, 2 to 8)
#   SOAK_SEED=S        seed of the first process (the others take S+1, S+2, ...; default 1)
#   SOAK_DIR=D         where each process keeps its data folder, report and stderr
#                      (default build-asan/soak; emptied first)
#   SOAK_GROWTH_KB=K   resident memory one process may gain after its warm-up (default 65536)
#
# Fails on a crash, a sanitizer report (memory error, undefined behaviour, leak at exit), a
# non-zero exit, a missing report line, or resident memory that keeps growing. Builds the tree
# `build-asan` with exactly the configuration tools/test.sh uses, so the two share it.
#
# Memory: ASan holds freed blocks in a quarantine before reusing them (256 MB by default), so the
# resident size climbs until the quarantine is full whatever the game does. The soak makes the
# quarantine small (16 MB: a use after free is still caught for the next 16 MB of frees, more
# than a frame allocates) so that it fills within the first run, and then judges growth only
# after a warm-up of a quarter of each process's runs (at least 2), when the levels, skins and
# caches have all been met once. ASan's allocator keeps freed memory by block size and does not
# hand it back, so its resident size is a high-water mark that still creeps up as the random
# player meets rarer, longer runs (10 to 30 MB over the 188 runs after a 62-run warm-up):
# hence the allowance. Memory lost at exit is LeakSanitizer's to report; the allowance catches
# memory that stays reachable and keeps growing, over a long soak (64 MB over 188 runs is some
# 350 kB a run; the short CI soak is too short for that and relies on LeakSanitizer).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cores="$(nproc 2>/dev/null || echo 2)"
default_parallel=$((cores / 2))
((default_parallel < 2)) && default_parallel=2
((default_parallel > 8)) && default_parallel=8
runs="${1:-2000}"
parallel="${2:-$default_parallel}"
seed="${SOAK_SEED:-1}"
growth_kb="${SOAK_GROWTH_KB:-65536}"
build="$root/build-asan"
work="${SOAK_DIR:-$build/soak}"

whole() { [[ "$1" =~ ^[0-9]+$ ]] && (("$1" >= 1)); }
if ! whole "$runs" || ! whole "$parallel" || ! [[ "$seed" =~ ^[0-9]+$ ]] ||
  ! [[ "$growth_kb" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/soak.sh [RUNS >= 1] [PARALLEL >= 1] (SOAK_SEED, SOAK_GROWTH_KB whole numbers)" >&2
  exit 2
fi
((parallel > runs)) && parallel=$runs

bash "$root/tools/setup.sh"
echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
bash "$root/tools/build.sh" "$build" -DBRICK_SANITIZE=ON -DBRICK_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
exe="$build/brickrun"

echo "== soak: $runs random runs in $parallel processes (seeds $seed to $((seed + parallel - 1)))"
rm -rf "$work"
mkdir -p "$work"
started=$(date +%s)
pids=()
for ((p = 0; p < parallel; p++)); do
  n=$((runs / parallel + (p < runs % parallel ? 1 : 0)))
  dir="$work/p$p"
  mkdir -p "$dir"
  echo "$n" >"$dir/runs"
  # A run takes about a second under the sanitizers; far longer means the process hangs.
  (
    set +e
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      timeout $((120 + 30 * n)) "$exe" --headless --autoplay --random-play --runs "$n" \
      --seed $((seed + p)) --memory --json --data-dir "$dir/data" \
      >"$dir/runs.jsonl" 2>"$dir/stderr.txt"
    echo $? >"$dir/exit"
  ) &
  pids+=($!)
done
source "$root/tools/progress.sh"
soak_runs_done() { cat "$work"/p*/runs.jsonl 2>/dev/null | wc -l; }
progress_begin "$runs" "soak: runs" "" soak_runs_done
wait "${pids[@]}"
progress_end
wall=$(($(date +%s) - started))

# Every process: its exit, its sanitizer reports, its lines; then the totals and the memory.
failed=0
for ((p = 0; p < parallel; p++)); do
  dir="$work/p$p"
  code="$(cat "$dir/exit")"
  if [ "$code" != 0 ]; then
    echo "soak: process $p (seed $((seed + p))) exited with $code; the end of its stderr:" >&2
    tail -n 30 "$dir/stderr.txt" >&2
    failed=1
  fi
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: [A-Za-z]+Sanitizer' \
    "$dir/stderr.txt"; then
    echo "soak: process $p (seed $((seed + p))) has a sanitizer report in $dir/stderr.txt" >&2
    grep -m 5 -E 'ERROR: |runtime error:|SUMMARY: ' "$dir/stderr.txt" >&2
    failed=1
  fi
done

summary="$(
  for ((p = 0; p < parallel; p++)); do
    printf 'process %d %s %s\n' "$p" "$(cat "$work/p$p/runs")" "$work/p$p/runs.jsonl"
  done | awk -v growth_kb="$growth_kb" -v wall="$wall" '
    function field(line, key,    found) {
      if (!match(line, "\"" key "\":[^,}]*")) return ""
      found = substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 3)
      gsub(/"/, "", found)
      return found
    }
    {
      p = $2; want = $3; file = $4; n = 0
      while ((getline line < file) > 0) {
        ++n
        result = field(line, "result")
        if (result == "won") ++wins; else if (result == "lost") ++losses
        resumes += field(line, "resumes")
        draws += field(line, "storeDraws")
        switched += field(line, "settingChanges")
        rss[n] = field(line, "rssKb") + 0
        peak = field(line, "peakRssKb") + 0
        if (peak > peakAll) peakAll = peak
      }
      close(file)
      if (n != want) {
        printf "FAIL process %d reported %d of its %d runs\n", p, n, want
        bad = 1
      }
      if (n == 0) next
      warm = int(n / 4); if (warm < 2) warm = 2; if (warm > n) warm = n
      grown = rss[n] - rss[warm]
      printf "  process %d: %d runs, rss %d kB after run 1, %d after the warm-up (run %d), %d at the end (%+d)\n", \
        p, n, rss[1], rss[warm], warm, rss[n], grown
      if (grown > growth_kb) {
        printf "FAIL process %d grew %d kB after its warm-up (allowed %d)\n", p, grown, growth_kb
        bad = 1
      }
      firstSum += rss[1]; lastSum += rss[n]; ++processes; total += n
    }
    END {
      printf "runs %d: %d won, %d lost; %d resumes, %d store draws, %d settings switched\n", \
        total, wins, losses, resumes, draws, switched
      if (processes > 0)
        printf "rss (kB, mean per process) first %d, last %d; peak %d; wall %d s\n", \
          firstSum / processes, lastSum / processes, peakAll, wall
      exit bad
    }'
)" || failed=1
echo "$summary"
if [ "$failed" != 0 ]; then
  echo "soak: FAILED (logs in $work)" >&2
  exit 1
fi
echo "soak: passed"
