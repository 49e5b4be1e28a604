#!/usr/bin/env bash
# End to end on a virtual display of 1600 x 1200 device pixels with Qt's
# scale factor 2: the real program's main window is 480 x 800 device pixels,
# clicks given in device pixels land on the controls drawn there, a drag
# moves the window with the pointer, and docking at the left edge leaves the strip of 2 window pixels (4 device
# pixels) and brings the window back when the pointer enters it.
#
# usage: hidpi_e2e.sh path/to/youyou-music
# Set YY_E2E_SCREENSHOT=file.png to keep a screenshot of the window with its
# panel unfolded.
set -uo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

YY_XVFB_SCREEN=1600x1200x24 yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY"
export LC_ALL=C.UTF-8 QT_SCALE_FACTOR=2
mkdir -p "$work/home/Desktop"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset XDG_CACHE_HOME XDG_DATA_HOME

"$program" >"$work/program.log" 2>&1 &
pid=$!

box=$(yy_poll 30 yy_window "信息：") || fail "no first-run question"
xdotool windowfocus --sync "$box" key --clearmodifiers Return || fail "cannot answer the question"
main=$(yy_poll 30 yy_window "柚柚音乐") || fail "the main window did not show"
# Geometries in device pixels.
geometry() { yy_geometry "$main"; }
wait_geometry() { yy_poll 5 yy_at "$main" "$1"; }

# Centred on the 800 x 600 window-pixel screen for the unfolded height
# (504): 280, 48, 240 x 400.
wait_geometry "560 96 480 800" || fail "main window at $(geometry), expected 560 96 480 800"
echo "main window: $(geometry) (device pixels)"

# The chevron's click area is 72,384 96 x 16 in window pixels: a click at
# its middle in device pixels unfolds the panel (400 -> 504 window pixels).
xdotool mousemove 800 880 click 1 || fail "cannot click"
wait_geometry "560 96 480 1008" || fail "panel did not unfold: $(geometry)"
if [[ -n "${YY_E2E_SCREENSHOT:-}" ]]; then
  import -window "$main" "$YY_E2E_SCREENSHOT" && echo "screenshot: $YY_E2E_SCREENSHOT"
fi
sleep 0.5  # the next click on the same spot is no double-click
xdotool mousemove 800 880 click 1
wait_geometry "560 96 480 800" || fail "panel did not fold: $(geometry)"
echo "chevron clicked at device 800,880: panel unfolded and folded"

# A drag on the bare face moves the window by as many device pixels as the
# pointer went (61, 41 window pixels).
xdotool mousemove 568 176 mousedown 1 || fail "cannot press"
sleep 0.2
xdotool mousemove 688 256
sleep 0.3
xdotool mousemove 690 258
sleep 0.3
xdotool mouseup 1
wait_geometry "682 178 480 800" || fail "drag moved the window to $(geometry), expected 682 178"
echo "dragged by 122, 82 device pixels"

# Docking: at the left edge with the pointer elsewhere the window leaves a
# 2-pixel strip (-238 window pixels); the pointer on the strip brings it back.
xdotool mousemove 1500 1100
xdotool windowmove "$main" 0 200
wait_geometry "-476 200 480 800" || fail "did not dock at the left edge: $(geometry)"
xdotool mousemove 1 400
wait_geometry "0 200 480 800" || fail "did not come back from the edge: $(geometry)"
echo "docked at the left edge and came back"

xdotool windowfocus --sync "$main" key --clearmodifiers Escape || fail "cannot press Esc"
yy_poll 10 yy_ended "$pid" || fail "still running 10 s after Esc"
wait "$pid"
code=$?
pid=
[[ $code -eq 0 ]] || fail "exit code $code after Esc"
echo "PASS"
