#!/usr/bin/env bash
# End to end under a real window manager (openbox on Xvfb): a press on the
# main window's background at (4, 40), the pointer moved by +60,+40 and then
# +1,+1, and the release move the window by exactly 61,41, so the grabbed
# point stays under the pointer.
#
# usage: window_drag_e2e.sh path/to/youyou-music
set -uo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../../scripts/xvfb.sh
source "$here/../../scripts/xvfb.sh"

work="$(mktemp -d)"
pid= wm=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  yy_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v openbox >/dev/null || fail "openbox is not installed"

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/柚柚音乐"
# Not a first run: no question before the window.
printf '[配置]\r\n透明度=255\r\n' | iconv -f UTF-8 -t GBK >"$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"

yy_start_openbox "$work/openbox.log" || fail "openbox did not start: $(cat "$work/openbox.log")"
wm=$YY_WM_PID

"$program" >"$work/program.log" 2>&1 &
pid=$!
main=
for _ in $(seq 1 300); do
  main=$(xdotool search --onlyvisible --name '^柚柚音乐$' 2>/dev/null | head -1)
  [[ -n "$main" ]] && break
  sleep 0.1
done
[[ -n "$main" ]] || fail "the main window did not show; program: $(cat "$work/program.log"); windows: $(xwininfo -root -tree | grep 柚柚音乐)"
sleep 0.5
place() { xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }
read -r x y < <(place)
xdotool mousemove $((x + 4)) $((y + 40)) mousedown 1 || fail "cannot press"
sleep 0.2
xdotool mousemove $((x + 64)) $((y + 80))
sleep 0.3
xdotool mousemove $((x + 65)) $((y + 81))
sleep 0.3
xdotool mouseup 1
sleep 0.5
read -r x2 y2 < <(place)
echo "window from $x,$y to $x2,$y2"
[[ "$((x2 - x)),$((y2 - y))" == "61,41" ]] || fail "moved by $((x2 - x)),$((y2 - y)), expected 61,41"
echo "PASS"
