#!/usr/bin/env bash
# Start-up time and idle memory of youyou-music against a bare frameless Qt
# window of the same size, side by side on one virtual display.
#
# usage: bench/qt/startup_rss.sh [build-dir] [rounds] [earlier-build-dir]
#
# With an earlier build the earlier player is measured in the same rounds,
# as a third column. Run it under dbus-run-session to measure the player
# with its media-key adapter on a session bus.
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

earlier="${3:-}"
if [[ -z "$earlier" ]]; then
  yy_measure_alternately "$rounds" "$bare" "$work/bare.txt" "$player" "$work/player.txt"
else
  earlier_player="$earlier/backends/qt/youyou-music"
  yy_require_built "$earlier_player"
  # The two players alternate in each round; the bare window goes first in
  # odd rounds and last in even ones.
  measure "$bare" >/dev/null; measure "$player" >/dev/null; measure "$earlier_player" >/dev/null
  : >"$work/bare.txt"; : >"$work/player.txt"; : >"$work/earlier.txt"
  for i in $(seq 1 "$rounds"); do
    if ((i % 2)); then
      measure "$bare" >>"$work/bare.txt"; measure "$player" >>"$work/player.txt"
      measure "$earlier_player" >>"$work/earlier.txt"
    else
      measure "$earlier_player" >>"$work/earlier.txt"; measure "$player" >>"$work/player.txt"
      measure "$bare" >>"$work/bare.txt"
    fi
  done
fi
echo "session bus: ${DBUS_SESSION_BUS_ADDRESS:-none}"

python3 - "$work/bare.txt" "$work/player.txt" ${earlier:+"$work/earlier.txt"} <<'PY'
import statistics, sys
def load(p):
    rows = [l.split() for l in open(p) if l.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
cols = [("bare window", *load(sys.argv[1])), ("youyou-music", *load(sys.argv[2]))]
if len(sys.argv) > 3:
    cols.append(("earlier build", *load(sys.argv[3])))
m = statistics.median
bt, br = cols[0][1], cols[0][2]
print(f"rounds: {len(bt)}")
print(f"{'':22}" + "".join(f"{c[0]:>15}" for c in cols) + f"{'ratio':>8}")
pt, pr = cols[1][1], cols[1][2]
print(f"{'start-up, median ms':22}" + "".join(f"{m(c[1]):15.1f}" for c in cols) + f"{m(pt)/m(bt):8.2f}")
print(f"{'start-up, min ms':22}" + "".join(f"{min(c[1]):15.1f}" for c in cols) + f"{min(pt)/min(bt):8.2f}")
print(f"{'idle VmRSS, median kB':22}" + "".join(f"{m(c[2]):15.0f}" for c in cols) + f"{m(pr)/m(br):8.2f}")
PY
