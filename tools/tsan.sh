#!/usr/bin/env bash
# Builds the thread tests (the dispatcher's and the SDK stand-ins' tests) with ThreadSanitizer,
# the core they use included, in build-tsan, and runs them. Fails on any test failure and on
# any ThreadSanitizer report. Extra arguments go to the test executable (--gtest_filter=...).
#
#   bash tools/tsan.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-tsan"
cpus="$(nproc 2>/dev/null || echo 2)"
jobs=$((cpus < 6 ? cpus : 6))

bash "$root/tools/setup.sh"
echo "== build (ThreadSanitizer) in $build"
# -O1 with line tables keeps reports readable and the run quick.
cmake -S "$root" -B "$build" -DBRICK_TSAN=ON -DBRICK_TESTS=OFF -DBRICK_BENCH=OFF -DBRICK_APP=OFF \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" >/dev/null
cmake --build "$build" --target brick_thread_tests -j "$jobs"

echo "== thread tests under ThreadSanitizer"
log="$build/tsan.log"
status=0
# halt_on_error: the first race fails the run; second_deadlock_stack: full lock-order reports.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=4" \
  "$build/brick_thread_tests" "$@" 2>&1 | tee "$log" || status=$?
if [ "$status" -ne 0 ] || grep -q "WARNING: ThreadSanitizer" "$log"; then
  echo "tsan: FAILED (see $log)" >&2
  exit 1
fi
echo "tsan: no ThreadSanitizer report"
