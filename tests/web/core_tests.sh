#!/usr/bin/env bash
# The core's tests of what the port touches, compiled for WebAssembly and run under node
# (brick_web_tests.js, see cmake/web_targets.cmake). Left out here, for what the web build does
# differently on purpose (docs/web.md):
# - the write-ahead log's tests: a page's databases keep a rollback journal instead;
# - two game processes started together: a page is one process, its tabs are held apart by a
#   Web Lock;
# - the advertisement SDK's worker thread: a page has one thread, the events come on the caller's.
#
# Usage: tests/web/core_tests.sh WEB_BUILD   (exits 77, skipped, without node or the build)
set -euo pipefail
tests="$1/brick_web_tests.js"
source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"
skip_without_tools "web core tests" node
skip_without_file "web core tests" "$tests" tools/build_web.sh
tests="$(cd "$(dirname "$tests")" && pwd)/$(basename "$tests")"
native_only=(
  PreferenceStore.TheWriteAheadLogStaysSmallOverThousandsOfSaves
  PreferenceStore.GamesStartedTogetherOnAFreshFolderNeverFallBackToMemory
  LocalAdSdk.RaisesEveryEventOnItsWorkerThreadBeforeTheCallReturns
)
filter="-$(IFS=:; echo "${native_only[*]}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
node "$tests" --gtest_brief=1 "--gtest_filter=$filter"
