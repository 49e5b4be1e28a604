#!/usr/bin/env bash
# Start-up time and idle memory of youyou-music at Qt scale factor 1 and at
# another (2 unless given), side by side on one virtual display big enough
# for both: what a HiDPI screen costs (the large skins, four times the
# pixels to paint).
#
# usage: bench/qt/startup_scale.sh [build-dir] [rounds] [scale]
#
# Each round starts the program once at each scale (in a rotating order) and measures, from outside, the time from exec until the X server
# maps the main window (240 x 400 window pixels, times the scale in device
# pixels), then VmRSS after a further second of idling. A normal (not
# first) start on a fresh settings folder, as in startup_rss.sh.
set -euo pipefail
rounds="${2:-15}" scale="${3:-2}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
yy_require_built "$player" "$probe"
yy_stop_xvfb
YY_XVFB_SCREEN=1600x1200x24 yy_start_xvfb || { echo "cannot start Xvfb" >&2; exit 1; }
export DISPLAY="$YY_XVFB_DISPLAY"
mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
yy_normal_options | iconv -f UTF-8 -t GB18030 > "$work/config/柚柚音乐/播放列表.ylz"

measure() {  # scale -> "ms rss_kb"
  local w h
  read -r w h < <(python3 -c "print(round(240 * $1), round(400 * $1))")
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR="$1" "$probe" "$w" "$h" "$player" \
    2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; return 1; }
}
load_before="$(yy_load)"
yy_measure_rotating "$rounds" 1 "$work/one.txt" "$scale" "$work/other.txt"
echo "load average before: $load_before, after: $(yy_load)"
python3 - "$work/one.txt" "$work/other.txt" "$scale" <<'PY'
import statistics, sys
def load(p):
    rows = [l.split() for l in open(p) if l.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
at, ar = load(sys.argv[1]); bt, br = load(sys.argv[2])
m = statistics.median
print(f"rounds: {len(at)}")
print(f"{'':22}{'scale 1':>12}{'scale ' + sys.argv[3]:>12}{'difference':>12}")
print(f"{'start-up, median ms':22}{m(at):12.1f}{m(bt):12.1f}{m(bt) - m(at):12.1f}")
print(f"{'per round, median ms':22}{'':24}{m([b - a for a, b in zip(at, bt)]):12.1f}")
print(f"{'start-up, min ms':22}{min(at):12.1f}{min(bt):12.1f}{min(bt) - min(at):12.1f}")
print(f"{'idle VmRSS, median kB':22}{m(ar):12.0f}{m(br):12.0f}{m(br) - m(ar):12.0f}")
PY
