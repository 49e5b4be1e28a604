#!/usr/bin/env bash
# Instructions from exec to the moment youyou-music asks the X server to map
# its window (the loader, Qt's start, the window's making), counted by
# callgrind, against the bare Qt window; further build folders' programs
# are counted the same way. A normal start with an empty list. The counts
# hardly move from run to run, so they compare start-up work on a machine
# whose load makes timings noisy; bench/qt/startup_rss.sh gives the times.
#
# usage: bench/qt/start_instructions.sh [build-dir] [other-build-dir ...]
set -euo pipefail
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
bare="$build/bench/qt/bench_bare_window"
programs=("$bare" "$player")
for other in "${@:2}"; do programs+=("$other/backends/qt/youyou-music"); done
yy_require_built "${programs[@]}"
command -v valgrind >/dev/null || { echo "valgrind is missing (scripts/install-deps.sh)" >&2; exit 1; }

mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
yy_normal_options | iconv -f UTF-8 -t GB18030 > "$work/config/柚柚音乐/播放列表.ylz"

# callgrind writes what it counted up to the first map request as the
# first dump; the program is stopped once that is there.
count() {  # program -> instructions
  local out="$work/callgrind.$RANDOM" pid i
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" valgrind --tool=callgrind --dump-before=xcb_map_window \
    --callgrind-out-file="$out.%p" "$1" >/dev/null 2>"$work/callgrind.log" &
  pid=$!
  for i in $(seq 1 600); do
    compgen -G "$out.*.1" >/dev/null && break
    sleep 0.1
  done
  sleep 0.5  # the dump is complete when its last line is there
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  compgen -G "$out.*.1" >/dev/null || { echo "$1 did not map a window" >&2; cat "$work/callgrind.log" >&2; return 1; }
  sed -n 's/^summary: //p' "$out".*.1 | head -n 1
}

bare_count="$(count "$bare")"
printf '%-48s%16s%8s\n' program "Ir to the map" ratio
printf '%-48s%16s%8s\n' "bare Qt window" "$bare_count" 1.000
for program in "${programs[@]:1}"; do
  n="$(count "$program")"
  printf '%-48s%16s%8s\n' "${program%/backends/qt/youyou-music}" "$n" \
    "$(python3 -c "print(f'{$n / $bare_count:.3f}')")"
done
