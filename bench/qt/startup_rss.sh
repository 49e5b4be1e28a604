#!/usr/bin/env bash
# Start-up time and idle memory of youyou-music against a bare frameless Qt
# window of the same size, side by side on one virtual display.
#
# usage: bench/qt/startup_rss.sh [build-dir] [rounds]
#
# Each round starts both programs once (alternating which goes first) and
# measures, from outside, the time from exec until the X server maps the
# 240 x 400 window, then VmRSS after a further second of idling. The player
# runs a normal (not first) start on a fresh settings folder; its stored
# volume is left alone.
set -euo pipefail
rounds="${2:-15}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
bare="$build/bench/qt/bench_bare_window"
yy_require_built "$player" "$bare" "$probe"

# A settings file as a normal start finds it.
mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
yy_normal_options | iconv -f UTF-8 -t GB18030 > "$work/config/柚柚音乐/播放列表.ylz"

measure() {  # program -> "ms rss_kb"
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$probe" 240 400 "$1" 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; return 1; }
}

yy_measure_alternately "$rounds" "$bare" "$work/bare.txt" "$player" "$work/player.txt"

python3 - "$work/bare.txt" "$work/player.txt" <<'PY'
import statistics, sys
def load(p):
    rows = [l.split() for l in open(p) if l.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
bt, br = load(sys.argv[1]); pt, pr = load(sys.argv[2])
m = statistics.median
print(f"rounds: {len(bt)}")
print(f"{'':22}{'bare window':>14}{'youyou-music':>14}{'ratio':>8}")
print(f"{'start-up, median ms':22}{m(bt):14.1f}{m(pt):14.1f}{m(pt)/m(bt):8.2f}")
print(f"{'start-up, min ms':22}{min(bt):14.1f}{min(pt):14.1f}{min(pt)/min(bt):8.2f}")
print(f"{'idle VmRSS, median kB':22}{m(br):14.0f}{m(pr):14.0f}{m(pr)/m(br):8.2f}")
PY
