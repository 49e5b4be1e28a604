#!/usr/bin/env bash
# CPU use of youyou-music while the about window scrolls its credits, against
# the main window alone, on a virtual display.
#
# usage: bench/qt/about_cpu.sh [build-dir] [seconds] [rounds] [other-build ...]
#
# Starts the player (a normal start, nothing playing), measures the processor
# time (every thread's, from /proc/PID/task/*/schedstat) it takes over
# `seconds` with only the main window open, then opens the about window with
# a click on its ring, waits until the opening animation has finished
# (321 x 241) and measures the same span while the credits scroll. Repeats
# for `rounds` starts and prints each round and the medians in per cent of
# one core, for the player and for the X server that shows its frames.
# The players of further build folders (the build before a change, say) are
# measured in the same rounds, the order rotating from round to round.
set -euo pipefail
seconds="${2:-10}"
rounds="${3:-3}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
players=("$player")
for other in "${@:4}"; do players+=("$(cd "$other" && pwd)/backends/qt/youyou-music"); done
yy_require_built "${players[@]}"

mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
yy_normal_options | iconv -f UTF-8 -t GB18030 > "$work/config/柚柚音乐/播放列表.ylz"

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
size_is() {
  local id
  id=$(xdotool search --onlyvisible --class youyou-music 2>/dev/null | while read -r w; do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $1" && echo "$w"
  done | head -1)
  [[ -n "$id" ]]
}
# Nanoseconds on a processor, all threads of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
measure_span() {  # pid -> "player-ns server-ns" used over $seconds
  local before server_before
  before=$(cpu_ns "$1")
  server_before=$(cpu_ns "$YY_XVFB_PID")
  sleep "$seconds"
  echo "$(($(cpu_ns "$1") - before)) $(($(cpu_ns "$YY_XVFB_PID") - server_before))"
}

# measure PLAYER: one start; prints "alone-player alone-server about-player about-server".
measure() {
  local pid main alone about X Y WIDTH HEIGHT SCREEN WINDOW
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$1" >"$work/player.log" 2>&1 &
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
  echo "$alone $about"
}

n=${#players[@]}
for round in $(seq 1 "$rounds"); do
  line="round $round:"
  for ((j = 0; j < n; j++)); do
    k=$(((round + j) % n))
    result=$(measure "${players[k]}")
    echo "$result" >> "$work/subject$k"
    line+=" ${players[k]}: $result;"
  done
  echo "$line (ns: alone player, alone X server, about player, about X server)"
done

echo "median over $rounds rounds of $seconds s, in per cent of one core (load $(yy_load)):"
for ((k = 0; k < n; k++)); do
  python3 - "$work/subject$k" "$seconds" "${players[k]}" <<'PY'
import statistics, sys
rows = [list(map(int, l.split())) for l in open(sys.argv[1]) if l.strip()]
seconds, name = float(sys.argv[2]), sys.argv[3]
pct = lambda i: 100.0 * statistics.median(r[i] for r in rows) / (seconds * 1e9)
print(f"{name}\n  main window alone: player {pct(0):.2f} %, X server {pct(1):.2f} %"
      f"\n  about window open: player {pct(2):.2f} %, X server {pct(3):.2f} %")
PY
done
