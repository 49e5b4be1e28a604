#!/usr/bin/env bash
# CPU use of youyou-music while the about window scrolls its credits, against
# the main window alone, on a virtual display.
#
# usage: bench/qt/about_cpu.sh [build-dir] [seconds] [rounds]
#
# Starts the player (a normal start, nothing playing), measures the CPU time
# (user + system, from /proc/PID/stat) it takes over `seconds` with only the
# main window open, then opens the about window with a click on its ring,
# waits until the opening animation has finished (321 x 241) and measures the
# same span while the credits scroll. Repeats for `rounds` starts and prints
# each round and the medians, in clock ticks and in per cent of one core,
# for the player and for the X server that shows its frames.
# YY_BENCH_PLAYER=path measures that executable instead (an older build, to
# compare).
set -euo pipefail
seconds="${2:-10}"
rounds="${3:-3}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
player="${YY_BENCH_PLAYER:-$player}"
yy_require_built "$player"

mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
yy_normal_options | iconv -f UTF-8 -t GB18030 > "$work/config/柚柚音乐/播放列表.ylz"
hz=$(getconf CLK_TCK)

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
size_is() {
  local id
  id=$(xdotool search --onlyvisible --class youyou-music 2>/dev/null | while read -r w; do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $1" && echo "$w"
  done | head -1)
  [[ -n "$id" ]]
}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure_span() {  # pid -> "player-ticks server-ticks" used over $seconds
  local before server_before after server_after
  before=$(ticks "$1")
  server_before=$(ticks "$YY_XVFB_PID")
  sleep "$seconds"
  after=$(ticks "$1")
  server_after=$(ticks "$YY_XVFB_PID")
  echo "$((after - before)) $((server_after - server_before))"
}

: > "$work/rounds.txt"
for round in $(seq 1 "$rounds"); do
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$player" >"$work/player.log" 2>&1 &
  pid=$!
  yy_poll 30 window_named "柚柚音乐" >/dev/null || { echo "the main window did not show" >&2; kill "$pid"; exit 1; }
  main=$(window_named "柚柚音乐")
  xdotool mousemove 900 700
  sleep 1  # let start-up settle before the first span
  alone=$(measure_span "$pid")

  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 180)) $((Y + 12)) click 1 mousemove 900 700 >/dev/null
  yy_poll 30 size_is 321x241 || { echo "the about window did not open" >&2; kill "$pid"; exit 1; }
  about=$(measure_span "$pid")

  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$alone $about" >> "$work/rounds.txt"
  echo "round $round: ticks (player, X server) in $seconds s: main window alone $alone, about window open $about"
done

python3 - "$work/rounds.txt" "$seconds" "$hz" <<'PY'
import statistics, sys
rows = [list(map(int, l.split())) for l in open(sys.argv[1]) if l.strip()]
seconds, hz = float(sys.argv[2]), int(sys.argv[3])
med = lambda i: statistics.median(r[i] for r in rows)
pct = lambda t: 100.0 * t / (seconds * hz)
print(f"median over {len(rows)} rounds of {seconds:g} s ({hz} ticks/s):")
print(f"{'':20}{'player ticks':>14}{'% of a core':>13}{'X server ticks':>16}{'% of a core':>13}")
for name, i in (("main window alone", 0), ("about window open", 2)):
    print(f"{name:20}{med(i):14.1f}{pct(med(i)):13.1f}{med(i + 1):16.1f}{pct(med(i + 1)):13.1f}")
PY
