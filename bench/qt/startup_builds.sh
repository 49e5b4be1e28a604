#!/usr/bin/env bash
# Start-up time and idle memory of two builds of youyou-music side by side
# on one virtual display, at one Qt scale factor: before and after a change,
# or the same build at two scales.
#
# usage: bench/qt/startup_builds.sh build-a build-b [rounds] [scale-a] [scale-b]
#
# Each round starts both once (alternating which goes first) and measures,
# from outside, the time from exec until the X server maps the main window
# (240 x 400 window pixels, times the scale in device pixels), then VmRSS
# after a further second of idling. A normal (not first) start on a fresh
# settings folder, as in startup_rss.sh.
set -euo pipefail
[[ $# -ge 2 ]] || { sed -n 2,12p "$0" >&2; exit 2; }
a="$1/backends/qt/youyou-music" b="$2/backends/qt/youyou-music"
rounds="${3:-15}" scale_a="${4:-1}" scale_b="${5:-${4:-1}}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "$2"
# A screen that holds the window at scale 2.
yy_stop_xvfb
yy_start_xvfb 1600x1200 || { echo "cannot start Xvfb" >&2; exit 1; }
export DISPLAY="$YY_XVFB_DISPLAY"
yy_require_built "$a" "$b" "$probe"
mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
yy_normal_options | iconv -f UTF-8 -t GB18030 > "$work/config/柚柚音乐/播放列表.ylz"

measure() {  # "program scale" -> "ms rss_kb"
  local program="${1% *}" scale="${1##* }"
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR="$scale" \
    "$probe" "$(python3 -c "print(round(240*$scale))")" "$(python3 -c "print(round(400*$scale))")" "$program" \
    2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; return 1; }
}
yy_measure_alternately "$rounds" "$a $scale_a" "$work/a.txt" "$b $scale_b" "$work/b.txt"
python3 - "$work/a.txt" "$work/b.txt" "A (scale $scale_a)" "B (scale $scale_b)" <<'PY'
import statistics, sys
def load(p):
    rows = [l.split() for l in open(p) if l.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
at, ar = load(sys.argv[1]); bt, br = load(sys.argv[2])
m = statistics.median
print(f"rounds: {len(at)}")
print(f"{'':22}{sys.argv[3]:>16}{sys.argv[4]:>16}{'B - A':>10}")
print(f"{'start-up, median ms':22}{m(at):16.1f}{m(bt):16.1f}{m(bt) - m(at):10.1f}")
print(f"{'start-up, min ms':22}{min(at):16.1f}{min(bt):16.1f}{min(bt) - min(at):10.1f}")
print(f"{'idle VmRSS, median kB':22}{m(ar):16.0f}{m(br):16.0f}{m(br) - m(ar):10.0f}")
PY
