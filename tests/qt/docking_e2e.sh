#!/usr/bin/env bash
# End to end on a virtual display: the real program docks at the left, right
# and top edges and comes back, on the bare display and under a window
# manager that keeps part of the window on screen.
#
# usage: docking_e2e.sh path/to/youyou-music none|openbox|xfwm4|metacity
#
# For each edge: the window is put flush against it, the pointer leaves, and
# the window must dock wherever the window manager lets it go (on the bare
# display exactly at the 2-pixel strip; openbox and xfwm4 keep more of it on
# screen; metacity keeps all of it). Then the pointer on the first visible
# pixel next to the edge, and later on the last one, must bring it back
# flush. Every wait polls for its condition with a deadline.
set -uo pipefail
program="$1"
wm="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
yy_case=$wm
wm_group=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  # The window manager runs in a process group of its own, with whatever
  # it started (xfwm4's private session bus and settings daemon).
  [[ -n "$wm_group" ]] && kill -- "-$wm_group" 2>/dev/null && wait "$wm_group" 2>/dev/null
  yy_e2e_cleanup
}
trap cleanup EXIT

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY"
export LC_ALL=C.UTF-8
mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset XDG_CACHE_HOME XDG_DATA_HOME DBUS_SESSION_BUS_ADDRESS
# A normal start: no first-run question.
printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n音量=100\r\n播放模式=4\r\n' |
  iconv -f UTF-8 -t GB18030 >"$work/config/柚柚音乐/播放列表.ylz"

# A window manager names itself on the root window once it runs; openbox
# does so before it has loaded its theme and manages windows, and says it
# is done with _OB_THEME.
wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || return 1
  [[ "$wm" != openbox ]] || xprop -root _OB_THEME 2>/dev/null | grep -q '= "'
}
case "$wm" in
  none) ;;
  openbox | metacity | xfwm4)
    command -v "$wm" >/dev/null || fail "$wm is not installed"
    case "$wm" in
      openbox) cmd=(openbox) ;;
      metacity) cmd=(metacity) ;;
      # xfwm4 reads its settings over a session bus; it gets a private one.
      xfwm4) cmd=(dbus-run-session -- xfwm4 --compositor=off) ;;
    esac
    NO_AT_BRIDGE=1 setsid "${cmd[@]}" >"$work/wm.log" 2>&1 &
    wm_group=$!
    yy_poll 30 wm_running || fail "$wm did not start"
    ;;
  *) fail "unknown window manager $wm" ;;
esac

"$program" >"$work/program.log" 2>&1 &
pid=$!

main_window() { xdotool search --onlyvisible --name '^柚柚音乐$' 2>/dev/null | head -1; }
yy_poll 60 main_window >/dev/null || fail "the main window did not show: $(xwininfo -root -tree | grep -c 柚柚音乐) named windows; $(xwininfo -root -tree | grep 柚柚音乐)"
main=$(main_window)

# The window's top-left corner as "x y".
where() {
  xwininfo -id "$main" 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}
at() { [[ "$(where)" == "$1 $2" ]]; }
moved_from() { [[ "$(where)" != "$1 $2" ]]; }
point() { xdotool mousemove "$1" "$2" || fail "cannot move the pointer"; }
away() { point 500 700; }

# Puts the window at x, y as a drag would, then waits until it is there.
put() {
  xdotool windowmove "$main" "$1" "$2" || fail "cannot move the window"
  yy_poll 10 at "$1" "$2" || fail "window at $(where), not at $1 $2 after a move"
}

# dock EDGE FLUSH_X FLUSH_Y EXACT: docks and brings back at one edge.
dock() {
  local edge=$1 fx=$2 fy=$3 exact=$4 x y docked visible first last
  put "$fx" "$fy"
  away
  if [[ "$wm" == metacity ]]; then
    # metacity keeps the whole window on screen: the window must stay, and
    # stay usable, for the ticks in which it would have docked.
    yy_poll 3 moved_from "$fx" "$fy" && fail "$edge: metacity let the window go to $(where)"
    docked=$([[ $edge == top ]] && echo "$fy" || echo "$fx")
  else
    yy_poll 10 moved_from "$fx" "$fy" || fail "$edge: did not dock"
    read -r x y < <(where)
    docked=$([[ $edge == top ]] && echo "$y" || echo "$x")
    # The other coordinate stays.
    [[ $edge == top ]] && { [[ $x == "$fx" ]] || fail "$edge: left moved to $x"; }
    [[ $edge != top ]] && { [[ $y == "$fy" ]] || fail "$edge: top moved to $y"; }
  fi
  case $edge in
    left) visible=$((docked + 240)) ;;
    right) visible=$((1024 - docked)) ;;
    top) visible=$((docked + 400)) ;;
  esac
  echo "$edge: docked at $docked, $visible pixels on screen"
  if [[ "$wm" == none ]]; then
    [[ "$docked" == "$exact" ]] || fail "$edge: docked at $docked, expected $exact"
  elif [[ "$wm" != metacity ]]; then
    ((visible > 2 && visible < 100)) || fail "$edge: $visible pixels on screen; $wm keeps more than 2"
  fi

  # The first and the last visible pixel next to the edge, in the window's
  # span; each brings the window back flush, and it docks again after.
  case $edge in
    left) first="0 300" last="$((visible - 1)) 499" ;;
    right) first="$((1024 - visible)) 101" last="1023 300" ;;
    top) first="$fx 0" last="$((fx + 239)) $((visible - 1))" ;;
  esac
  for p in "$first" "$last"; do
    # shellcheck disable=SC2086
    point $p
    yy_poll 10 at "$fx" "$fy" || fail "$edge: pointer at $p left the window at $(where)"
    echo "$edge: back flush with the pointer at $p"
    away
    if [[ "$wm" != metacity ]]; then
      local dx=$([[ $edge == top ]] && echo "$fx" || echo "$docked")
      local dy=$([[ $edge == top ]] && echo "$docked" || echo "$fy")
      yy_poll 10 at "$dx" "$dy" || fail "$edge: docked again at $(where), not at $dx $dy"
    fi
  done
}

dock left 0 100 -238
dock right 784 100 1022
dock top 300 0 -398

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS ($wm)"
