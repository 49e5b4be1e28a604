#!/usr/bin/env bash
# The Windows program's windows as a user handles them, under Wine on a
# virtual display, bare or with a window manager (openbox):
#   1. a press on the main window's background, and on a colour swatch, then
#      the pointer moved by +60,+40 and +1,+1: the window follows exactly;
#      a double-click on a swatch applies its colour and moves nothing;
#   2. the shutdown row: the hour box takes digits only and at most five,
#      leading zeros go and "0" empties a box when it loses the focus (to
#      Tab or a click); a
#      click on 点击此处确定 with "0" still typed arms the shutdown and leaves
#      the focus in the box; a second click cancels; the red 设定成功！ and
#      已成功取消 are on the screen during their waits (the label filmed
#      every 60 ms); a click made during 设定成功！ is handled after the wait
#      and cancels; an hour box emptied by the focus rule makes the click do
#      nothing;
#   3. the about window: its links and credits show over the picture
#      strips, a link opens its address through the shell (a stand-in for
#      the desktop's browser records it), 支持作者 opens its two addresses
#      only once its message is dismissed, and the window drags by its
#      strips but not by a link;
#   4. the main window dragged against the top and the left edge docks
#      when the pointer leaves and comes back when it returns.
# What the row draws is read from a trace of the program's DrawTextW calls,
# when its check starts and stops from what the timers tell a debugger;
# what the boxes hold, from the clipboard after a copy.
# Screenshots stay in SHOT_DIR.
#
#   window_e2e.sh PROGRAM.exe WINE_ROOT SHOT_DIR none|openbox
set -uo pipefail
exe=$1 root=$(realpath -m "$2") shots=$3 wm=$4
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
mkdir -p "$shots"
work=$(mktemp -d)
pid= wm_pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  yy_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL ($wm): $*"; status=1; }
stop() {
  echo "FAIL ($wm): $*"
  echo "[  FAILED  ] the windows end to end ($wm)"
  exit 1
}

# Wine draws a program's windows on the display its desktop process runs
# on: a display of our own gets a Wine server of its own.
if [[ -z "${DISPLAY:-}" ]]; then
  timeout 20 wineserver -w 2>/dev/null
  yy_wine_display || stop "no virtual display"
fi
if [[ $wm == openbox ]]; then
  command -v openbox >/dev/null || stop "openbox is not installed"
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    yy_start_openbox "$work/openbox.log" || stop "openbox did not start"
    wm_pid=$YY_WM_PID
  fi
fi

# A normal start: the appearance stored, no playlist, no first-run question.
settings="$(yy_wine_settings_dir)/播放列表.ylz"
mkdir -p "$(dirname "$settings")"
printf '[配置]\r\n透明度=255\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n' |
  iconv -f utf-8 -t gbk >"$settings"
# The trace names only the calls read below.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ \
  /d 'user32.DrawTextW' /f >/dev/null 2>&1
# The desktop's browser, as the shell finds it: records what it is given.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
: >"$work/opened"

trace="$work/trace"
PATH="$work/bin:$PATH" WINEDEBUG=+relay,+debugstr wine "$exe" >/dev/null 2>"$trace" &
pid=$!

# The program's visible window of that size; prints its id.
window_sized() {
  local id
  for id in $(xdotool search --onlyvisible --class 'youyou-music' 2>/dev/null); do
    [[ "$(xwininfo -id "$id" 2>/dev/null | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w "x" h}')" == "$1" ]] &&
      { echo "$id"; return 0; }
  done
  return 1
}
# "x y" of the window's top-left corner; "w h" of its size.
where() { xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'; }
size() { xwininfo -id "$1" 2>/dev/null | awk '/^  Width/ {w=$2} /^  Height/ {h=$2} END {print w, h}'; }
at() { [[ "$(where "$1")" == "$2 $3" ]]; }
# A click at a point of the window.
click_at() {
  local x y
  read -r x y < <(where "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}
# drag_from ID X Y DX,DY: press at a point of the window, move the pointer
# by +60,+40 and +1,+1 at a user's pace, release; waits for the window to
# have moved by DX,DY and prints how far it went. Where it should not move
# at all (0,0) there is nothing to wait for: it is given half a second.
drag_from() {
  local x y x2 y2
  read -r x y < <(where "$1")
  xdotool mousemove $((x + $2)) $((y + $3)) mousedown 1
  sleep 0.2
  xdotool mousemove $((x + $2 + 60)) $((y + $3 + 40))
  sleep 0.3
  xdotool mousemove $((x + $2 + 61)) $((y + $3 + 41))
  sleep 0.3
  xdotool mouseup 1
  if [[ $4 == 0,0 ]]; then
    sleep 0.5
  else
    yy_poll 5 at "$1" $((x + ${4%,*})) $((y + ${4#*,}))
  fi
  read -r x2 y2 < <(where "$1")
  echo "$((x2 - x)),$((y2 - y))"
}
# How the trace shows a text drawn: UTF-16, each character beyond ASCII as
# \XXXX.
traced() {
  printf '%s' "$1" | iconv -f utf-8 -t utf-16be | od -An -v -tu1 | tr -s ' \n' '  ' |
    awk '{for (i = 1; i < NF; i += 2) if ($i == 0 && $(i + 1) < 128) printf "%c", $(i + 1);
          else printf "\\%02x%02x", $i, $(i + 1)}'
}
# Whether the trace after line $1 draws the text $2.
# (Each grep reads all it is given: with pipefail, one that stopped at its
# first match would fail the pipeline.)
drawn_since() { tail -n +"$1" "$trace" | grep -a -F 'DrawTextW(' | grep -a -F "\"$(traced "$2")\"" >/dev/null; }
lines() { wc -l <"$trace"; }
# A text as a trace shows the program's own (GBK) strings: "\xca" for
# each byte beyond ASCII.
gbk_said() {
  printf '%s' "$1" | iconv -f utf-8 -t gbk | perl -ne 'print map { ord() < 128 ? $_ : sprintf "\\x%02x", ord } split //'
}
# What the shutdown row's check timer (时钟3) told since line $1, each line
# holding $2: "1000 ms" when it starts, "stopped" when it stops.
check_timer_said() {
  tail -n +"$1" "$trace" | grep -a -F 'OutputDebugStringA' | grep -a -F "$(gbk_said 时钟3): $2"
}
# What a box holds: all of it selected and copied, then read from the
# clipboard until it reads $2 (a copy can take a moment to arrive) or 3 s
# have passed; prints what it read last. Each check below expects a text
# other than the one copied before it.
box_text() {
  sleep 0.6  # not the second click of a double-click on the same box
  click_at "$main" "$1" 420
  sleep 0.2  # the focus follows the click
  xdotool key End shift+Home ctrl+c
  copied() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
  yy_poll 3 copied "$2"
  xclip -o -selection clipboard 2>/dev/null
}
setting() { iconv -f gbk -t utf-8 "$settings" | tr -d '\r' | grep "^$1=" | cut -d= -f2; }
# The shutdown row's label (80x24 at 152,408) filmed every 60 ms for 2.7 s
# from just before the command given runs; prints each frame's share of red
# pixels (red well above green and blue: not the black text, nor the pale
# skin), one a line.
filmed() {
  local x y film
  read -r x y < <(where "$main")
  rm -rf "$work/film"
  mkdir -p "$work/film"
  ffmpeg -nostdin -hide_banner -loglevel error -f x11grab -framerate 50/3 -video_size 80x24 -draw_mouse 0 \
    -i "$DISPLAY+$((x + 152)),$((y + 408))" -frames:v 45 "$work/film/%03d.png" &
  film=$!
  yy_poll 10 test -e "$work/film/002.png" || { kill "$film" 2>/dev/null; return 1; }
  "$@"
  wait "$film"
  for f in "$work/film"/*.png; do
    convert "$f" -fx 'r - max(g, b) > 0.2' -format '%[fx:mean]\n' info:
  done
}
# Whether frames (red shares, one a line) start without red, show red in at
# least two frames in a row, and end without red.
red_then_black() {
  awk '{ red = $1 > 0.01; n++; if (n == 1) first = red; if (red && prev) twice = 1; prev = red; last = red }
       END { exit !(n > 30 && !first && twice && !last) }' <<<"$1"
}

main=$(yy_poll 60 window_sized 240x400 && window_sized 240x400) || stop "the main window did not show"
# The window has painted its texts: it takes the pointer now.
yy_poll 30 grep -a -q 'DrawTextW(' "$trace" || stop "the main window drew no text"

# 1. Dragging.
moved=$(drag_from "$main" 4 100 61,41)
[[ $moved == 61,41 ]] || fail "dragged by the background, the window moved by $moved, not 61,41"
click_at "$main" 120 392  # the chevron folds the panel out
yy_poll 10 window_sized 240x504 >/dev/null || stop "the panel did not fold out"
moved=$(drag_from "$main" 16 488 61,41)
[[ $moved == 61,41 ]] || fail "dragged by a swatch, the window moved by $moved, not 61,41"
moved=$(drag_from "$main" 120 300 0,0)
[[ $moved == 0,0 ]] || fail "a press on the list moved the window by $moved"
read -r x0 y0 < <(where "$main")
for swatch in "152 8388736" "176 16711680"; do
  read -r sx colour <<<"$swatch"
  xdotool mousemove $((x0 + sx)) $((y0 + 488))
  sleep 0.3
  xdotool click --repeat 2 --delay 100 1
  yy_poll 5 test "$(setting 文本颜色)" == "$colour" ||
    fail "a double-click on the swatch at $sx did not store 文本颜色=$colour (it is $(setting 文本颜色))"
done
at "$main" "$x0" "$y0" || fail "double-clicks on swatches moved the window to $(where "$main")"

# 2. The shutdown row: hour box at x 88, minute box at x 128, 点击此处确定 at 152.
click_at "$main" 100 420
xdotool type --delay 40 'a12b3456-7'
held=$(box_text 100 12345)
[[ $held == 12345 ]] || fail "the hour box holds '$held', not 12345"
click_at "$main" 140 420
xdotool type --delay 40 '007'
xdotool key Tab  # the minute box loses the focus to the next control
held=$(box_text 140 7)
[[ $held == 7 ]] || fail "007 left '$held' in the minute box after Tab, not 7"
xdotool key End shift+Home BackSpace
xdotool type '0'
click_at "$main" 100 420
click_at "$main" 140 420
xdotool key End
xdotool type '9'
held=$(box_text 140 9)
[[ $held == 9 ]] || fail "0 did not leave the minute box empty when it lost the focus (then 9 typed: '$held')"
xdotool key End shift+Home
xdotool type '99'  # a minute that never comes: the armed row never fires
click_at "$main" 100 420
xdotool key End shift+Home BackSpace
xdotool type '0'
from=$(lines)
armed=$from
frames=$(filmed click_at "$main" 190 420)  # 点击此处确定, with "0" still in the hour box
red_then_black "$frames" || fail "the red 设定成功！ did not show during its wait (red shares: $(tr '\n' ' ' <<<"$frames"))"
xdotool type '5'
held=$(box_text 100 05)
[[ $held == 05 ]] || fail "after the click on the row's label the hour box holds '$held', not 05: the click took the focus"
yy_poll 5 drawn_since "$from" 点击可取消 || fail "the row did not arm with hour 0 still typed"
drawn_since "$from" 设定成功！ || fail "no 设定成功！ while arming"
drawn_since "$from" 关机的时间为: || fail "the caption did not change to 关机的时间为:"
check_timer_said "$from" '1000 ms' >/dev/null ||
  fail "arming did not start the one-second check: $(check_timer_said "$from" '')"
held=$(box_text 140 99)
[[ $held == 99 ]] || fail "the minute box holds '$held', not 99"
held=$(box_text 100 5)
[[ $held == 5 ]] || fail "the hour box did not become 5 when it lost the focus ('$held')"
import -window root "$shots/window-e2e-$wm-armed.png"
from=$(lines)
frames=$(filmed click_at "$main" 190 420)
red_then_black "$frames" || fail "the red 已成功取消 did not show during its wait (red shares: $(tr '\n' ' ' <<<"$frames"))"
yy_poll 5 drawn_since "$from" 点击此处确定 || fail "a second click did not cancel"
drawn_since "$from" 已成功取消 || fail "no 已成功取消 while cancelling"
drawn_since "$from" 设定关机的时间: || fail "the caption did not change to 设定关机的时间:"
# The last word on the check's timer since arming: stopped.
last_check_timer() { check_timer_said "$1" '' | tail -1; }
last_check_timer "$armed" | grep -a -q stopped || fail "cancelling did not stop the check"
# A click during 设定成功！ waits for the handler, then cancels at once.
sleep 0.6  # not a double-click with the click before
from=$(lines)
click_at "$main" 190 420
sleep 0.15
click_at "$main" 190 420
# The row label's texts drawn since line $1, each once in a row; a first
# redraw of the idle text before the click does not count.
texts_since() {
  local idle texts
  idle=$(traced 点击此处确定)
  texts=$(tail -n +"$1" "$trace" | grep -a -F 'DrawTextW(' | grep -a -o -F -e "$(traced 设定成功！)" \
    -e "$(traced 点击可取消)" -e "$(traced 已成功取消)" -e "$idle" | uniq | tr '\n' ' ')
  printf '%s' "${texts#"$idle "}"
}
expected="$(traced 设定成功！) $(traced 点击可取消) $(traced 已成功取消) $(traced 点击此处确定) "
cancelled_after_the_wait() { [[ "$(texts_since "$from")" == "$expected" ]]; }
yy_poll 5 cancelled_after_the_wait ||
  fail "a click during 设定成功！ did not cancel after the wait (drawn: $(texts_since "$from"))"
last_check_timer "$from" | grep -a -q stopped || fail "the click during 设定成功！ left the check running"
click_at "$main" 100 420
xdotool key End shift+Home BackSpace
xdotool type '0'
click_at "$main" 140 420  # the hour box loses the focus: empty
from=$(lines)
click_at "$main" 190 420
# Handled in turn: once the chevron's two clicks after it have folded the
# panel in and out again, the click on the row has been handled too.
click_at "$main" 120 392
yy_poll 10 window_sized 240x400 >/dev/null || stop "the panel did not fold in"
sleep 0.6  # no double-click
click_at "$main" 120 392
yy_poll 10 window_sized 240x504 >/dev/null || stop "the panel did not fold out"
check_timer_said "$from" ' ms' >/dev/null && fail "an emptied hour box armed the row"
drawn_since "$from" 设定成功！ && fail "an emptied hour box reported 设定成功！"

# 3. The about window: the ring at the top right.
click_at "$main" 180 12
about=$(yy_poll 20 window_sized 321x241 && window_sized 321x241) || stop "the about window did not open"
read -r ax ay < <(where "$about")
# 桐枝工作室 in yellow over the bottom strip, once the window has opened.
yellow_share() {
  import -window root "$shots/window-e2e-$wm-about.png"
  convert "$shots/window-e2e-$wm-about.png" -crop "112x16+$((ax + 104))+$((ay + 216))" +repage \
    -fuzz 25% -fill white -opaque yellow -fill black +opaque white -format '%[fx:mean]' info:
}
link_shows() { awk "BEGIN{exit !($(yellow_share) > 0.03)}"; }
yy_poll 10 link_shows || fail "the link 桐枝工作室 does not show over the strip (yellow share $(yellow_share))"
# The credits move in the band between the strips.
band="232x150+$((ax + 40))+$((ay + 25))"
import -window root -crop "$band" +repage "$work/band1.png"
changed=
credits_move() {
  import -window root -crop "$band" +repage "$work/band2.png"
  changed=$(compare -metric AE "$work/band1.png" "$work/band2.png" null: 2>&1)
  [[ ${changed%% *} =~ ^[0-9]+$ ]] && ((${changed%% *} > 100))
}
yy_poll 5 credits_move || fail "the credits do not scroll ($changed pixels changed)"
click_at "$about" 150 224
yy_poll 10 grep -q -x 'https://youyou-music.example.org/studio/' "$work/opened" ||
  fail "桐枝工作室 did not open its address (opened: $(tr '\n' ' ' <"$work/opened"))"
click_at "$about" 60 224  # 支持作者: the message first
message() { xdotool search --onlyvisible --name '信息：' >/dev/null 2>&1; }
if yy_poll 10 message; then
  box=$(xdotool search --onlyvisible --name '信息：' | head -1)
  sleep 1  # what would open without waiting for the message has opened by now
  grep -q ptp.php "$work/opened" && fail "a referral page opened before the message was dismissed"
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return
  for address in https://friends.example.org/pages/ptp.php?refid=youyou \
    https://partners.example.net/pages/ptp.php?refid=youyou; do
    yy_poll 10 grep -q -x -F "$address" "$work/opened" || fail "支持作者 did not open $address"
  done
else
  fail "支持作者 showed no message"
fi
moved=$(drag_from "$about" 150 200 61,41)
[[ $moved == 61,41 ]] || fail "dragged by the bottom strip, the about window moved by $moved"
moved=$(drag_from "$about" 150 10 61,41)
[[ $moved == 61,41 ]] || fail "dragged by the top strip, the about window moved by $moved"
moved=$(drag_from "$about" 250 224 0,0)  # 网络赚钱
[[ $moved == 0,0 ]] || fail "a press on a link moved the about window by $moved"
yy_poll 10 grep -q -x 'https://youyou-music.example.org/blog/' "$work/opened" || fail "网络赚钱 did not open its address"
click_at "$about" 303 231  # X
gone() { ! xwininfo -id "$about" 2>&1 | grep -q IsViewable; }
yy_poll 10 gone || fail "X did not close the about window"

# 4. Docking: dragged against an edge, the window goes when the pointer
# leaves and comes back when the pointer returns to what shows of it.
click_at "$main" 120 392  # the panel folds in
yy_poll 10 window_sized 240x400 >/dev/null || fail "the panel did not fold in"
# dock EDGE: drags the window by its background against the edge.
dock() {
  local edge=$1 x y w h px py docked visible back
  read -r x y < <(where "$main")
  read -r w h < <(size "$main")
  xdotool mousemove $((x + 4)) $((y + 100)) mousedown 1
  sleep 0.2
  for _ in $(seq 1 12); do
    if [[ $edge == top ]]; then xdotool mousemove_relative -- 0 -60; else xdotool mousemove_relative -- -60 0; fi
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  past_edge() {
    read -r x y < <(where "$main")
    if [[ $edge == top ]]; then ((y <= 0)); else ((x <= 0)); fi
  }
  yy_poll 5 past_edge || { fail "$edge: the drag left the window at $(where "$main")"; return; }
  read -r x y < <(where "$main")
  xdotool mousemove 900 700
  docked() {
    local nx ny
    read -r nx ny < <(where "$main")
    if [[ $edge == top ]]; then ((nx == x && ny < y && ny + h < 100)); else ((ny == y && nx < x && nx + w < 100)); fi
  }
  yy_poll 5 docked || { fail "$edge: the window did not dock (at $(where "$main"))"; return; }
  read -r px py < <(where "$main")
  if [[ $edge == top ]]; then visible=$((py + h)); else visible=$((px + w)); fi
  echo "$edge: docked at $px,$py, $visible pixels on screen"
  if [[ $wm == none ]]; then ((visible == 2)) || fail "$edge: $visible pixels on screen, not 2"; fi
  ((visible >= 2)) || fail "$edge: nothing of the window is on screen"
  import -window root "$shots/window-e2e-$wm-docked-$edge.png"
  # The pointer on the strip's outermost pixels brings it back flush.
  if [[ $edge == top ]]; then xdotool mousemove $((px + 120)) 0; else xdotool mousemove 0 $((py + 200)); fi
  back() {
    local nx ny
    read -r nx ny < <(where "$main")
    if [[ $edge == top ]]; then ((ny == 0 && nx == px)); else ((nx == 0 && ny == py)); fi
  }
  yy_poll 5 back || fail "$edge: the pointer on the strip did not bring the window back (at $(where "$main"))"
  # Away from the edge again for the next one.
  read -r x y < <(where "$main")
  xdotool mousemove $((x + 4)) $((y + 100)) mousedown 1
  sleep 0.2
  xdotool mousemove $((x + 204)) $((y + 300))
  sleep 0.3
  xdotool mouseup 1
  away() { ! at "$main" "$x" "$y"; }
  yy_poll 5 away || fail "$edge: the window did not leave the edge"
}
dock top
dock left

# The close button ends the program with 0.
click_at "$main" 225 10
if ! yy_poll 10 yy_ended "$pid"; then
  fail "the close button did not end the program"
else
  wait "$pid"
  code=$?
  pid=
  [[ $code == 0 ]] || fail "exit code $code"
fi

if ((status == 0)); then
  echo "[  PASSED  ] 4 tests."
else
  echo "[  FAILED  ] the windows end to end ($wm)"
fi
exit $status
