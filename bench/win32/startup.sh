#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a bare Win32 window,
# in alternating rounds: the time from starting each to its window being
# mapped and the processor time the process had used by then (the steadier
# figure on a busy machine), and each one's memory once it has settled (the
# program with a stored three-row playlist, so no first-run question), with
# the medians of the rounds' own ratios, and the size of its executable.
#
# The map is seen as the X server reports it (an event, not a poll that
# would take the processor from the program being timed). Wine's desktop
# process keeps running through every round (yy_bench_keep_desktop).
#
# Further executables of the program (another build, say before a change)
# join the same rounds, each measured right after the build's own.
#
#   bash bench/win32/startup.sh BUILD_DIR [ROUNDS [OTHER.exe ...]]   (BUILD_DIR: build-win32)
set -uo pipefail
rounds=${2:-10}
others=()
for other in "${@:3}"; do others+=("$(realpath "$other")"); done
# Ahead of other work on the machine (as root): everything started below,
# the display and the Wine server included, inherits it.
renice -n -15 -p $$ >/dev/null 2>&1 || true
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "$1"
program="$build/backends/win32/youyou-music.exe" bare="$build/bench/win32/bare_window.exe"
yy_bench_rows
wineserver -p  # one warm server for every round
yy_bench_keep_desktop
sleep 2

# On-processor time of all threads of process $1, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s + 0}'; }

# Sets $ms to the milliseconds from starting $2 to a window whose name
# matches $1 being mapped, and $cpu to the milliseconds of processor time
# the process had used by then; leaves the process running in $pid.
mapped_after() {
  local name=$1 exe=$2 start end used
  : >"$work/mapped"
  : >"$work/pid"
  # xev ends at the next event once the reader has gone, or after 35 s.
  timeout 35 xev -root -event substructure | while IFS= read -r line; do
    if [[ $line == MapNotify* ]]; then
      IFS= read -r line
      id=${line#*window } id=${id%%,*}
      if [[ "$(xdotool getwindowname "$id" 2>/dev/null)" =~ $name ]]; then
        now=$(date +%s%N)
        echo "$now $(cpu_ns "$(<"$work/pid")")" >"$work/mapped"
        break
      fi
    fi
  done &
  local watcher=$!
  sleep 0.3  # xev listens from here on
  start=$(date +%s%N)
  wine "$exe" >/dev/null 2>&1 &
  pid=$!
  echo "$pid" >"$work/pid"
  for _ in $(seq 1 300); do [[ -s $work/mapped ]] && break; sleep 0.1; done
  read -r end used <"$work/mapped"
  kill "$watcher" 2>/dev/null
  ms=$(((${end:-$start} - start) / 1000000))
  cpu=$((${used:-0} / 1000000))
}
# Ends the process and waits until its window is gone.
stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  while xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do sleep 0.05; done
  sleep 0.5
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

programs=("$program" "${others[@]}")
mapped_after '^bare$' "$bare"; stop '^bare$'  # warm-up
for exe in "${programs[@]}"; do mapped_after '^柚柚音乐$' "$exe"; stop '柚柚音乐'; done
# Resident memory of the running process once it has settled.
settled_rss() { sleep 3; ps -o rss= -p "$pid" 2>/dev/null | tr -d ' '; }
for round in $(seq 1 "$rounds"); do
  mapped_after '^bare$' "$bare"
  bare_rss=$(settled_rss)
  stop '^bare$'
  bare_ms=$((ms > 0 ? ms : 1))
  line="round $round: bare $ms ms ($cpu ms processor, $bare_rss KiB)"
  echo "$ms" >>"$work/bare"
  echo "$cpu" >>"$work/bare.cpu"
  echo "$bare_rss" >>"$work/bare.rss"
  for i in "${!programs[@]}"; do
    mapped_after '^柚柚音乐$' "${programs[$i]}"
    rss=$(settled_rss)
    stop '柚柚音乐'
    line+=", program$((i > 0 ? i : 0)) $ms ms ($cpu ms, $rss KiB)"
    echo "$ms" >>"$work/program$i"
    echo "$cpu" >>"$work/program$i.cpu"
    echo "$rss" >>"$work/program$i.rss"
    awk "BEGIN{print $ms / $bare_ms}" >>"$work/program$i.ratio"
    awk "BEGIN{print $rss / ${bare_rss:-1}}" >>"$work/program$i.rss-ratio"
  done
  echo "${line/program0/program}"
done
mb=$(median <"$work/bare") cb=$(median <"$work/bare.cpu") rb=$(median <"$work/bare.rss")
echo "bare: median $mb ms, mean $(awk '{s+=$1} END {print int(s/NR)}' "$work/bare") ms; processor median $cb ms;" \
  "memory after settling median $rb KiB resident"
for i in "${!programs[@]}"; do
  mp=$(median <"$work/program$i") cp=$(median <"$work/program$i.cpu") rp=$(median <"$work/program$i.rss")
  echo "${programs[$i]}: median $mp ms (ratio $(awk "BEGIN{printf \"%.2f\", $mp/$mb}") to bare)," \
    "processor median $cp ms (ratio $(awk "BEGIN{printf \"%.2f\", $cp/$cb}")),"  \
    "median of the rounds' own ratios $(median <"$work/program$i.ratio" | awk '{printf "%.2f", $1}'),"  \
    "mean $(awk '{s+=$1} END {print int(s/NR)}' "$work/program$i") ms;" \
    "memory after settling median $rp KiB resident (median of the rounds' ratios" \
    "$(median <"$work/program$i.rss-ratio" | awk '{printf "%.2f", $1}')); executable $(stat -c %s "${programs[$i]}") bytes"
done
