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
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
wm=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  yy_e2e_cleanup
}
trap cleanup EXIT
command -v openbox >/dev/null || fail "openbox is not installed"

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/柚柚音乐"
# Not a first run: no question before the window.
printf '[配置]\r\n透明度=255\r\n' | iconv -f UTF-8 -t GBK >"$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"

yy_start_openbox "$work/wm.log" || fail "openbox did not start"
wm=$YY_WM_PID

"$program" >"$work/program.log" 2>&1 &
pid=$!
main=$(yy_poll 30 yy_window "柚柚音乐") || fail "the main window did not show; windows: $(xwininfo -root -tree | grep 柚柚音乐)"
# openbox has taken the window in once it says how wide its frame is.
managed() { xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
yy_poll 10 managed || fail "openbox did not manage the window"
# The window shows no text yet (an empty list, no status): no font is read.
! yy_faces_chosen || fail "faces were chosen for a window without text"
read -r x y _ < <(yy_geometry "$main")
# The pointer's way, at a user's pace.
xdotool mousemove $((x + 4)) $((y + 40)) mousedown 1 || fail "cannot press"
sleep 0.2
xdotool mousemove $((x + 64)) $((y + 80))
sleep 0.3
xdotool mousemove $((x + 65)) $((y + 81))
sleep 0.3
xdotool mouseup 1
yy_poll 5 yy_at "$main" "$((x + 61)) $((y + 41)) * *" ||
  fail "the window went from $x,$y to $(yy_geometry "$main"), not by 61,41"
echo "window from $x,$y to $(yy_geometry "$main")"
echo "PASS"
