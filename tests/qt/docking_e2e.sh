#!/usr/bin/env bash
# End to end on a virtual display: the real program docks at the left, right
# and top edges and comes back, under the window managers of the common
# Linux desktops and on the bare display.
#
# usage: docking_e2e.sh path/to/youyou-music none|openbox|xfwm4|metacity|mutter|kwin|icewm|fluxbox
#
# For each edge: the window is put flush against it, the pointer leaves, and
# the window must dock exactly where the 2-pixel strip stays in sight
# (left -238, right 1022, top -398 on the 1024 x 768 screen), keeping its
# other coordinate. Another window then takes the focus. The pointer on the
# first visible pixel next to the edge, and later on the last one, must
# bring the window back flush, with the focus, as a normal window with its
# taskbar entry; it docks again when the pointer leaves. Every wait polls
# for its condition with a deadline. A window manager that is not installed
# fails the test.
set -uo pipefail
program="$1"
wm="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
yy_case=$wm
wm_group=
other=
# Whether a child process has ended (gone, or waiting to be reaped).
ended() { [[ ! -e /proc/$1/stat ]] || [[ "$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)" == Z ]]; }
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [[ -n "$other" ]] && kill "$other" 2>/dev/null && wait "$other" 2>/dev/null
  # The window manager runs in a process group of its own, with whatever
  # it started (a private session bus, xfwm4's settings daemon). fluxbox
  # can hang in its handler of the request to end: it is then killed.
  if [[ -n "$wm_group" ]]; then
    kill -- "-$wm_group" 2>/dev/null
    yy_poll 5 ended "$wm_group" || kill -KILL -- "-$wm_group" 2>/dev/null
    wait "$wm_group" 2>/dev/null
  fi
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
  openbox | xfwm4 | metacity | mutter | kwin | icewm | fluxbox)
    case "$wm" in
      openbox) binary=openbox cmd=(openbox) ;;
      # The GNOME and KDE managers and xfwm4 want a session bus: each gets a
      # private one. mutter and KWin without compositing.
      xfwm4) binary=xfwm4 cmd=(dbus-run-session -- xfwm4 --compositor=off) ;;
      metacity) binary=metacity cmd=(dbus-run-session -- metacity) ;;
      mutter) binary=mutter cmd=(dbus-run-session -- mutter --x11) ;;
      kwin) binary=kwin_x11 cmd=(env KWIN_COMPOSE=N dbus-run-session -- kwin_x11) ;;
      icewm) binary=icewm cmd=(icewm) ;;
      fluxbox) binary=fluxbox cmd=(fluxbox) ;;
    esac
    command -v "$binary" >/dev/null || fail "$binary is not installed"
    NO_AT_BRIDGE=1 setsid "${cmd[@]}" >"$work/wm.log" 2>&1 &
    wm_group=$!
    yy_poll 30 wm_running || fail "$wm did not start"
    ;;
  *) fail "unknown window manager $wm" ;;
esac

# Another window, to hold the focus while the player is docked.
xmessage -geometry +600+560 -name 'other window' 'another window' >/dev/null 2>&1 &
other=$!
other_window() { xdotool search --onlyvisible --name '^other window$' 2>/dev/null | head -1; }
yy_poll 30 other_window >/dev/null || fail "the other window did not show"
other_id=$(other_window)

"$program" >"$work/program.log" 2>&1 &
pid=$!

main_window() { xdotool search --onlyvisible --name '^柚柚音乐$' 2>/dev/null | head -1; }
yy_poll 60 main_window >/dev/null || fail "the main window did not show: $(xwininfo -root -tree | grep 柚柚音乐)"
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

# The window that has the focus: the window manager's active window, or on
# the bare display the X server's input focus.
focused() {
  if [[ "$wm" == none ]]; then xdotool getwindowfocus 2>/dev/null; else xdotool getactivewindow 2>/dev/null; fi
}
has_focus() { [[ "$(focused)" == "$1" ]]; }
focus_holder() {
  local id
  id=$(focused)
  echo "${id:-nothing} $(xprop -id "$id" WM_NAME WM_CLASS 2>/dev/null | tr '\n' ' ')"
}
give_focus_away() {
  if [[ "$wm" == none ]]; then
    xdotool windowfocus "$other_id"
  else
    xdotool windowactivate "$other_id"
  fi
  yy_poll 10 has_focus "$other_id" || fail "the other window did not take the focus (held by $(focus_holder))"
}
# A normal window (as Qt marks a frameless one: KDE's override type, then
# the normal type) listed by the window manager, not kept off the taskbar.
in_taskbar() {
  xprop -id "$main" _NET_WM_WINDOW_TYPE | grep -q '_NET_WM_WINDOW_TYPE_NORMAL$' || return 1
  ! xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || return 1
  [[ "$wm" == none ]] && return 0
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | sed 's/.*#//; s/,/ /g'); do
    ((id == main)) && return 0
  done
  return 1
}

# Puts the window at x, y as a drag would, then waits until it is there.
put() {
  xdotool windowmove "$main" "$1" "$2" || fail "cannot move the window"
  yy_poll 10 at "$1" "$2" || fail "window at $(where), not at $1 $2 after a move"
}

# dock EDGE FLUSH_X FLUSH_Y: docks and brings back at one edge.
dock() {
  local edge=$1 fx=$2 fy=$3 dx dy visible first last p
  case $edge in
    left) dx=-238 dy=$fy visible=2 first="0 300" last="1 499" ;;
    right) dx=1022 dy=$fy visible=2 first="1022 101" last="1023 300" ;;
    top) dx=$fx dy=-398 visible=2 first="$fx 0" last="$((fx + 239)) 1" ;;
  esac
  put "$fx" "$fy"
  away
  yy_poll 10 at "$dx" "$dy" || fail "$edge: docked at $(where), not at $dx $dy"
  echo "$edge: docked at $dx $dy, $visible pixels in sight"
  for p in "$first" "$last"; do
    give_focus_away
    # shellcheck disable=SC2086
    point $p
    yy_poll 10 at "$fx" "$fy" || fail "$edge: pointer at $p left the window at $(where)"
    yy_poll 10 has_focus "$main" || fail "$edge: back without the focus (held by $(focus_holder), not by $main)"
    yy_poll 10 in_taskbar || fail "$edge: back without its taskbar entry: $(xprop -id "$main" _NET_WM_WINDOW_TYPE _NET_WM_STATE)"
    echo "$edge: back flush with the pointer at $p, focused, in the taskbar"
    away
    yy_poll 10 at "$dx" "$dy" || fail "$edge: docked again at $(where), not at $dx $dy"
  done
}

dock left 0 100
dock right 784 100
dock top 300 0

kill -0 "$pid" 2>/dev/null || fail "the program ended"
echo "PASS ($wm)"
