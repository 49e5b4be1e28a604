#!/usr/bin/env bash
# Processor use of the Windows program under Wine while the about window
# scrolls its credits, against the main window alone, on a virtual display:
# the counterpart of bench/qt/about_cpu.sh.
#
#   bash bench/win32/about_cpu.sh BUILD_DIR [SECONDS [ROUNDS [OTHER.exe ...]]]   (BUILD_DIR: build-win32)
#
# Starts the program (a normal start, nothing playing), measures the
# processor time of its process (every thread's, from
# /proc/PID/task/*/schedstat) over SECONDS with only the main window open,
# then opens the about window with a click on its ring, waits until the
# opening animation has finished (321 x 241) and measures the same span
# while the credits scroll. The Wine server and the X server that show the
# frames are measured over the same spans. Further executables of the
# program (another build, say before a change) are measured in the same
# rounds, the order rotating from round to round. Prints each round and the
# medians in per cent of one core.
set -uo pipefail
seconds=${2:-10} rounds=${3:-3}
unset DISPLAY  # a display of its own, with a Wine server of its own
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "$1"
programs=("$build/backends/win32/youyou-music.exe")
for other in "${@:4}"; do programs+=("$(realpath "$other")"); done
timeout 20 wineserver -w 2>/dev/null
for exe in "${programs[@]}"; do [[ -f $exe ]] || { echo "missing $exe (build it first)" >&2; exit 1; }; done
yy_bench_options
wineserver -p  # one server for every round
# The Wine server of this prefix (others may run theirs on the machine).
server_pid() {
  local p
  for p in $(pgrep -f wineserver); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p" && return
  done
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
about_open() {
  local w
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 321x241' && return 0
  done
  return 1
}
# Nanoseconds on a processor, all threads of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
span() {  # -> "program-ns wineserver-ns xserver-ns" over $seconds
  local p w x s
  s=$(server_pid)
  p=$(cpu_ns "$pid") w=$(cpu_ns "$s") x=$(cpu_ns "$YY_XVFB_PID")
  sleep "$seconds"
  echo "$(($(cpu_ns "$pid") - p)) $(($(cpu_ns "$s") - w)) $(($(cpu_ns "$YY_XVFB_PID") - x))"
}

# measure EXE: one start; prints the two spans' figures.
measure() {
  local main alone about X Y WIDTH HEIGHT SCREEN WINDOW
  wine "$1" >"$work/program.log" 2>&1 &
  pid=$!
  yy_poll 60 window_named '柚柚音乐' >/dev/null || { echo "the main window did not show" >&2; exit 1; }
  main=$(window_named '柚柚音乐')
  xdotool mousemove 900 700
  sleep 2  # let start-up settle before the first span
  alone=$(span)
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + 180)) $((Y + 12)) click 1 mousemove 900 700 >/dev/null
  yy_poll 60 about_open || { echo "the about window did not open" >&2; exit 1; }
  about=$(span)
  kill "$pid"
  wait "$pid" 2>/dev/null
  pid=
  yy_poll 20 bash -c '! xdotool search --onlyvisible --name 柚柚音乐 >/dev/null 2>&1'
  echo "$alone $about"
}

n=${#programs[@]}
for round in $(seq 1 "$rounds"); do
  line="round $round:"
  for ((j = 0; j < n; j++)); do
    k=$(((round + j) % n))
    result=$(measure "${programs[k]}") || exit 1
    echo "$result" >>"$work/subject$k"
    line+=" ${programs[k]}: $result;"
  done
  echo "$line (ns alone: program, Wine server, X server; then the same with the about window open)"
done

echo "median over $rounds rounds of $seconds s, in per cent of one core (load $(cut -d' ' -f1-3 /proc/loadavg)):"
for ((k = 0; k < n; k++)); do
  python3 - "$work/subject$k" "$seconds" "${programs[k]}" <<'PY'
import statistics, sys
rows = [list(map(int, l.split())) for l in open(sys.argv[1]) if l.strip()]
seconds, name = float(sys.argv[2]), sys.argv[3]
pct = lambda i: 100.0 * statistics.median(r[i] for r in rows) / (seconds * 1e9)
print(f"{name}\n  main window alone: program {pct(0):.2f} %, Wine server {pct(1):.2f} %, X server {pct(2):.2f} %"
      f"\n  about window open: program {pct(3):.2f} %, Wine server {pct(4):.2f} %, X server {pct(5):.2f} %")
PY
done
