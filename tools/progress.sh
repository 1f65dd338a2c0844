# How far a long drill is, on stderr: on a terminal one line redrawn about every second ("soak:
# 120 of 2000 runs, 3m05s gone, about 47m left"); elsewhere (CI logs) a plain line at each tenth
# of the work and at the end. Sourced by the drills; stdout is left to their results.
#
#   progress_begin TOTAL WHAT [SECONDS] [COUNT]   start: TOTAL of WHAT ("soak: runs"); SECONDS is
#                        how long the whole should take when that is known beforehand (a timed
#                        run), else the time left is judged from the pace so far; COUNT names a
#                        command that prints how much is done, for work done by other processes
#   progress_set DONE    how much is done, for a drill that counts in its own loop
#   progress_end         the last line: all of it done, and how long it took
#
# One drawing process runs beside the drill while it lasts, outside the drill's jobs (a plain
# `wait` in the drill does not wait for it); it stops by itself when the drill exits, however it
# exits.

_progress_file=""
_progress_pid=""

# _progress_line DONE: "WHAT DONE of TOTAL UNIT, 1m05s gone, about 2m10s left".
_progress_line() {
  local done="$1" now gone left=""
  now=$(date +%s)
  gone=$((now - _progress_started))
  if [ -n "$_progress_seconds" ]; then
    left=$((_progress_seconds - gone))
    ((left < 0)) && left=0
  elif ((done > 0 && done < _progress_total)); then
    left=$((gone * (_progress_total - done) / done))
  fi
  printf '%s %s of %s %s, %s gone' "$_progress_what" "$done" "$_progress_total" "$_progress_unit" \
    "$(_progress_time "$gone")"
  if [ -n "$left" ] && ((done < _progress_total)); then
    printf ', about %s left' "$(_progress_time "$left")"
  fi
}

_progress_time() {
  if (($1 >= 60)); then printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); else printf '%ds' "$1"; fi
}

_progress_done() {
  if [ -n "$_progress_count" ]; then
    { "$_progress_count" 2>/dev/null || true; } | head -n 1
  else
    cat "$_progress_file" 2>/dev/null || true
  fi
}

_progress_draw() {
  local parent="$1" done tenth shown=0
  set +e
  while kill -0 "$parent" 2>/dev/null; do
    done="$(_progress_done)"
    [[ "$done" =~ ^[0-9]+$ ]] || done=0
    if [ -t 2 ]; then
      printf '\r\033[K%s' "$(_progress_line "$done")" >&2
    else
      tenth=$((_progress_total > 0 ? done * 10 / _progress_total : 10))
      if ((tenth > shown && done < _progress_total)); then
        shown=$tenth
        echo "$(_progress_line "$done")" >&2
      fi
    fi
    sleep 1
  done
  rm -f "$_progress_file"  # the drill ended without progress_end (it failed midway)
}

progress_begin() {
  _progress_total="$1"
  _progress_what="${2%%:*}:"
  _progress_unit="${2#*: }"
  _progress_seconds="${3:-}"
  _progress_count="${4:-}"
  _progress_started=$(date +%s)
  _progress_file="$(mktemp "${TMPDIR:-/tmp}/progress.XXXXXX")"
  echo 0 >"$_progress_file"
  _progress_pid="$(
    _progress_draw $$ >/dev/null &
    echo $!
  )"
}

progress_set() {
  echo "$1" >"$_progress_file"
}

progress_end() {
  if [ -n "$_progress_pid" ]; then kill "$_progress_pid" 2>/dev/null || true; fi
  _progress_pid=""
  if [ -t 2 ]; then printf '\r\033[K' >&2; fi
  local done
  done="$(_progress_done)"
  echo "$(_progress_line "${done:-0}")" >&2
  rm -f "$_progress_file"
}
