#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build and its tests, the
# short reliability drills (saves killed mid-write, every template damaged), then the
# AddressSanitizer + UndefinedBehaviorSanitizer build with its tests and a short soak, a short
# fuzzing run, and the thread tests under ThreadSanitizer.
# The web build (tools/build_web.sh: emcc, Bullet and SQLite built once into the user's cache)
# comes before the tests, which compare it with the desktop build in node and in Chromium.
# Set BRICK_SKIP_SANITIZE=1 to skip the sanitizer pass, BRICK_SKIP_WEB=1 the web build, while
# iterating. The long forms of the drills are in the README.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
bash "$root/tools/setup.sh"

echo "== build (Release)"
bash "$root/tools/build.sh" "$root/build"
if [ "${BRICK_SKIP_WEB:-0}" != "1" ]; then
  # The tests of the web build (ctest's Web.*) run against build-web.
  echo "== web build (WebAssembly)"
  BRICK_WEB_JOBS="$jobs" bash "$root/tools/build_web.sh" "$root/build-web"
fi
echo "== tests"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")
echo "== saves killed mid-write (short)"
bash "$root/tools/kill_saves.sh" 25
echo "== every template damaged (one kind each)"
bash "$root/tools/damage_templates.sh" "$root/build" --quick --jobs "$jobs"

if [ "${BRICK_SKIP_SANITIZE:-0}" != "1" ]; then
  echo "== build (AddressSanitizer + UndefinedBehaviorSanitizer)"
  # -O1 with line tables keeps sanitizer reports readable and the build quick.
  bash "$root/tools/build.sh" "$root/build-asan" -DBRICK_SANITIZE=ON -DBRICK_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1"
  echo "== tests under sanitizers"
  (cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$jobs")
  echo "== soak under sanitizers (short)"
  bash "$root/tools/soak.sh" 40 2
  echo "== fuzzing (short)"
  bash "$root/tools/fuzz.sh" 20
  echo "== thread tests under ThreadSanitizer"
  bash "$root/tools/tsan.sh"
fi
