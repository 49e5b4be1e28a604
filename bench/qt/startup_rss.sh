#!/usr/bin/env bash
# Start-up time and idle memory of youyou-music against a bare frameless Qt
# window of the same size, side by side on one virtual display. Further
# build folders add their youyou-music to the same interleaved run, so that
# variants of the program are compared under the same conditions.
#
# usage: bench/qt/startup_rss.sh [build-dir] [rounds] [other-build-dir ...]
#
# Run it under dbus-run-session to measure the player with its media-key
# adapter on a session bus.
#
# Each round starts every program once (in a rotating order) and measures,
# from outside, the time from exec until the X server maps the 240 x 400
# window, then VmRSS after a further second of idling, and prints the
# medians and the median of the rounds' own ratios. The player runs a
# normal (not first) start on a fresh settings folder; its stored volume is
# left alone.
set -euo pipefail
rounds="${2:-15}"
# shellcheck source=bench_common.sh
source "$(dirname "$0")/bench_common.sh" "${1:-}"
bare="$build/bench/qt/bench_bare_window"
yy_require_built "$player" "$bare" "$probe"
players=("$player")
for other in "${@:3}"; do
  players+=("$other/backends/qt/youyou-music")
  yy_require_built "${players[-1]}"
done

# A settings file as a normal start finds it.
mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
yy_normal_options | iconv -f UTF-8 -t GB18030 > "$work/config/柚柚音乐/播放列表.ylz"

measure() {  # program -> "ms rss_kb"
  HOME="$work/home" XDG_CONFIG_HOME="$work/config" "$probe" 240 400 "$1" 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; return 1; }
}

subjects=("$bare" "$work/bare.txt")
for i in "${!players[@]}"; do subjects+=("${players[i]}" "$work/player$i.txt"); done
load_before="$(yy_load)"
yy_measure_rotating "$rounds" "${subjects[@]}"
echo "load average before: $load_before, after: $(yy_load)"
echo "session bus: ${DBUS_SESSION_BUS_ADDRESS:-none}"

python3 - "$work" "${players[@]}" <<'PY'
import statistics, sys
work, players = sys.argv[1], sys.argv[2:]
def load(p):
    rows = [l.split() for l in open(p) if l.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
m = statistics.median
bt, br = load(f"{work}/bare.txt")
print(f"rounds: {len(bt)}")
print(f"{'':22}{'bare window':>14}{'youyou-music':>14}{'ratio':>8}")
runs = [load(f"{work}/player{i}.txt") for i in range(len(players))]
pt, pr = runs[0]
print(f"{'start-up, median ms':22}{m(bt):14.1f}{m(pt):14.1f}{m(pt)/m(bt):8.2f}")
print(f"{'start-up, min ms':22}{min(bt):14.1f}{min(pt):14.1f}{min(pt)/min(bt):8.2f}")
print(f"{'idle VmRSS, median kB':22}{m(br):14.0f}{m(pr):14.0f}{m(pr)/m(br):8.2f}")
# Each round starts both under the same load: the median of the rounds' own
# ratios is the figure least moved by what else the machine does.
print(f"{'ratios, median of rounds':22}{'start-up':>14}{m(a / b for a, b in zip(pt, bt)):14.2f}")
print(f"{'':22}{'idle VmRSS':>14}{m(a / b for a, b in zip(pr, br)):14.2f}")
if len(players) > 1:
    # Each variant against the first build, round by round (one round runs
    # them all under the same load): the median and the mean of the
    # differences (with twice its standard error), and the difference of
    # the lower quartiles, the runs least disturbed by other work.
    def quartile(v):
        return statistics.quantiles(v, n=4)[0]
    print()
    print(f"{'build':32}{'median':>8}{'p25':>7}{'RSS kB':>8}"
          f"{'Δ median':>10}{'Δ mean ± 2se':>16}{'Δ p25':>8}{'Δ kB':>7}")
    for player, (t, r) in zip(players, runs):
        name = player.removesuffix("/backends/qt/youyou-music")[-32:]
        d = [a - b for a, b in zip(t, pt)]
        se = statistics.stdev(d) / len(d) ** 0.5 if len(d) > 1 else 0.0
        dr = m([a - b for a, b in zip(r, pr)])
        print(f"{name:32}{m(t):8.1f}{quartile(t):7.1f}{m(r):8.0f}"
              f"{m(d):10.1f}{statistics.mean(d):9.1f} ± {2 * se:4.1f}{quartile(t) - quartile(pt):8.1f}{dr:7.0f}")
PY
