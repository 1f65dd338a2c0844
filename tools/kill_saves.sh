#!/usr/bin/env bash
# Kills the save drill (brickrun drill saves) at random moments, again and again on one data
# folder, and checks the store against the drill's journal after every kill (brickrun drill
# check). Stops at the first failed check and keeps the folder for a look; prints a summary.
#
# Usage: tools/kill_saves.sh [KILLS]   (default 200)
# KILL_SAVES_SEED seeds the moments (default 1); each drill run n is seeded with n.
#
# Most kills come 1 to 300 ms after the start, so that they land while the process starts and
# opens the store (recovering the log the last kill left) and while it saves. Every tenth run is
# left to make 900 to 1300 saves first: the store checkpoints its log after about a thousand,
# so those kills land around the checkpoint and in the saves that restart the log after it.
# Every fifth run is killed at a won level instead: as soon as its journal shows the N-th
# "save finish" line (N from 1 to 40), so the kill lands in or just after the one transaction that
# saves the level, its payout and its score; the check then finds the three agreeing (all of the
# finish or none of it, and every acknowledged finish whole).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kills="${1:-200}"
if ! [[ "$kills" =~ ^[0-9]+$ ]]; then
  echo "usage: tools/kill_saves.sh [KILLS]" >&2
  exit 2
fi

bash "$root/tools/build.sh" "$root/build" >/dev/null
exe="$root/build/brickrun"

work="$(mktemp -d "${TMPDIR:-/tmp}/kill_saves.XXXXXX")"
data="$work/data"
journal="$work/journal"
run="$work/run.out"
: >"$journal"
RANDOM="${KILL_SAVES_SEED:-1}"

pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; true' EXIT

passed=0 unopened=0 late=0 committed=0 atFinish=0 inFinish=0
acks() { grep -c '^ack ' "$1" || true; }
summary() {
  echo "kill_saves: kills $1, acknowledged saves $(acks "$journal"), checks passed $passed," \
    "killed before the store was open $unopened, killed around a checkpoint $late," \
    "killed at a won level $atFinish, killed with a won level's save unacknowledged $inFinish," \
    "kills after a commit and before its acknowledgement $committed, ${SECONDS}s"
}
fail() {
  printf 'kill_saves: %b\n' "$2"
  summary "$1"
  echo "kill_saves: the data folder and journal are kept in $work"
  exit 1
}

source "$root/tools/progress.sh"
progress_begin "$kills" "kill_saves: kills"
for ((i = 1; i <= kills; i++)); do
  "$exe" drill saves --data-dir "$data" --seed "$i" >"$run" 2>"$work/drill.err" &
  pid=$!
  if ((i % 10 == 0)); then
    late=$((late + 1))
    target=$((900 + RANDOM % 401))
    while (($(acks "$run") < target)) && kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  elif ((i % 5 == 0)); then
    atFinish=$((atFinish + 1))
    target=$((1 + RANDOM % 40))
    # No sleep: the kill follows the finish line as closely as the shell can.
    while (($(grep -c '^save finish ' "$run" || true) < target)) && kill -0 "$pid" 2>/dev/null; do
      :
    done
  else
    sleep "$(printf '0.%03d' $((1 + RANDOM % 300)))"
  fi
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  pid=""
  if [ "$status" != 137 ]; then
    fail "$i" "drill run $i ended by itself (status $status) before its kill:\n$(cat "$work/drill.err")"
  fi
  # A line the kill cut short ends here, so that the next run's lines start on their own.
  [ -z "$(tail -c1 "$run")" ] || echo >>"$run"
  opened=1
  grep -q '^drill ' "$run" || opened=0
  if grep ';$' "$run" | tail -n1 | grep -q '^save finish '; then inFinish=$((inFinish + 1)); fi
  unopened=$((unopened + 1 - opened))
  cat "$run" >>"$journal"

  if ! report="$("$exe" drill check "$journal" --data-dir "$data" 2>&1)"; then
    fail "$i" "check after kill $i failed:\n$report"
  fi
  passed=$((passed + 1))
  n="$(sed -n 's/.*committed unacknowledged \([0-9]*\).*/\1/p' <<<"$report")"
  if ((opened && ${n:-0} > 0)); then committed=$((committed + 1)); fi
  progress_set "$i"
done
progress_end

summary "$kills"
rm -rf "$work"
