#!/usr/bin/env bash
# The Windows program end to end under Wine on a virtual display:
#   1. a first start asks the first-run question and, answered, writes the
#      default appearance in GBK with CRLF line ends;
#   2. the close button ends the program with 0;
#   3. a stored three-row playlist loads, a click on row 1 plays it (the
#      media commands are traced), and a screenshot shows the skin and the
#      Chinese texts;
#   4. the keyboard's media keys, pressed with the window in front, run
#      their buttons' handlers once each: play/pause pauses and resumes,
#      next and previous play the neighbouring rows, stop pauses;
#   5. the eject button's open dialog adds a file to the stored playlist.
#
#   program_e2e.sh PROGRAM.exe MEDIA_DIR WINE_ROOT SCREENSHOT.png
set -uo pipefail
exe=$1 media=$2 root=$(realpath -m "$3") shot=$4
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
yy_wine_display || { echo "FAIL: no virtual display"; exit 1; }
# Two sounds long enough for the media keys to act on while they play.
longs=$(mktemp -d)
trap 'yy_stop_xvfb; rm -rf "$longs"' EXIT
for name in long-a long-b; do
  ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=frequency=330:duration=30 -c:a libmp3lame \
    "$longs/$name.mp3" || { echo "FAIL: ffmpeg made no $name.mp3"; exit 1; }
done
win_longs="Z:${longs//\//\\}"

users="$WINEPREFIX/drive_c/users/$(id -un)"
settings_dir=$(yy_wine_settings_dir)
settings="$settings_dir/播放列表.ylz"
rm -rf "$settings_dir" "$users/Desktop/柚柚音乐.lnk"
status=0
fail() { echo "FAIL: $*"; status=1; }

# The main window: 240 pixels wide (the about window has the same name).
main_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^柚柚音乐$' 2>/dev/null); do
    yy_at "$id" "* * 240 *" && { echo "$id"; return 0; }
  done
  return 1
}
# The open dialog, named 选择要播放的文件（可多选可多次添加）.
dialog_window() { yy_window '选择要播放的文件.*'; }
# Closes the main window with its button (top right of the skin) and waits
# for the program to end.
close_and_wait() {
  local x y
  read -r x y _ < <(yy_geometry "$main")
  xdotool mousemove $((x + 225)) $((y + 10)) click 1
  yy_poll 10 yy_ended $pid
}

# 1. First start.
wine "$exe" >/dev/null 2>&1 &
pid=$!
if box=$(yy_poll 20 yy_window '信息：'); then
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key --window "$box" n
else
  fail "no first-run question"
fi
main=$(yy_poll 20 main_window) || fail "the main window did not appear"
expected=$(printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n' | iconv -f utf-8 -t gbk | od -An -tx1)
[[ -f $settings && "$(od -An -tx1 <"$settings")" == "$expected" ]] || fail "the default appearance is not as expected"
[[ ! -e "$users/Desktop/柚柚音乐.lnk" ]] || fail "a shortcut was made although declined"

# 2. The close button.
if [[ -z ${main:-} ]] || ! close_and_wait; then
  fail "the close button did not end the program"
  kill $pid
fi
wait $pid
code=$?
[[ $code == 0 ]] || fail "exit code $code"

# 3. A stored playlist.
win_media="Z:${media//\//\\}"
# Play mode 3 plays a row once and goes no further by itself.
printf '[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=8388608\r\n标签颜色=16711824\r\n播放模式=3\r\ncici=6\r\n[列表]\r\n1=%s\\sine.wav\r\n2=%s\\sine.mp3\r\n3=%s\\sine.wma\r\n4=%s\\long-a.mp3\r\n5=%s\\long-b.mp3\r\n' \
  "$win_media" "$win_media" "$win_media" "$win_longs" "$win_longs" | iconv -f utf-8 -t gbk >"$settings"
trace=$(mktemp)
WINEDEBUG=trace+mci wine "$exe" 2>"$trace" &
pid=$!
if main=$(yy_poll 20 main_window); then
  read -r X Y _ < <(yy_geometry "$main")
  # The list starts at (8, 112); rows are about 17 pixels high. It is made
  # once the window has shown: clicked until row 1 opens.
  clicked_row_1() {
    xdotool mousemove $((X + 60)) $((Y + 112 + 17 + 8)) click 1
    yy_poll 2 grep -a -q 'sine.mp3' "$trace"
  }
  yy_poll 20 clicked_row_1 || fail "row 1 (sine.mp3) was not opened"
  yy_poll 10 grep -a -qi 'play yymedia' "$trace" || fail "nothing was played"
  import -window root "$shot"
  # 4. The media keys, while row 4 plays. The player's commands since they
  # began: pause, play, or open and the file's name.
  keys_from=$(wc -l <"$trace")
  xdotool mousemove $((X + 60)) $((Y + 112 + 3 * 17 + 8)) click 1
  playing() { tail -n +"$keys_from" "$trace" | grep -a 'L"play yymedia' >/dev/null; }
  yy_poll 10 playing || fail "row 4 (long-a.mp3) did not play"
  keys_from=$(wc -l <"$trace")
  commands() {
    tail -n +"$keys_from" "$trace" | grep -a -E 'mciSendStringW \(L"(open|play|pause) ' |
      sed -E 's/.*L"(play|pause) .*/\1/; s/.*L"open .*\\\\([a-z0-9.-]+)\\".*/open \1/' | tr '\n' ' '
  }
  heard() { [[ "$(commands)" == "$1" ]]; }
  expected=
  for step in "XF86AudioPlay|pause " "XF86AudioPlay|play " "XF86AudioNext|open long-b.mp3 play " \
    "XF86AudioPrev|open long-a.mp3 play " "XF86AudioStop|pause "; do
    key=${step%%|*}
    expected+=${step#*|}
    xdotool key "$key"
    yy_poll 5 heard "$expected" || { fail "after $key the player heard '$(commands)', not '$expected'"; break; }
  done
  # 5. The eject button (top right of the button band) opens the dialog.
  xdotool mousemove $((X + 205)) $((Y + 66)) click 1
  if dialog=$(yy_poll 20 dialog_window); then
    # The dialog shows before it takes keys on a busy machine (its libraries
    # load as it opens): what it has not taken is typed again while it is
    # still open.
    expected_row=$(printf '6=%s\\sine.aac\r' "$win_media")
    added=no
    for _ in 1 2 3; do
      sleep 0.5  # a user's pause before typing
      xdotool windowactivate --sync "$dialog" 2>/dev/null
      xdotool key Home shift+End BackSpace
      xdotool type --delay 20 "$win_media\\sine.aac"
      xdotool key Return
      yy_poll 5 grep -a -q -F "$expected_row" "$settings" && { added=yes; break; }
      dialog_window >/dev/null || break
    done
    [[ $added == yes ]] || fail "the picked file was not added as row 6"
    dialog_gone() { ! dialog_window >/dev/null; }
    yy_poll 10 dialog_gone || fail "the open dialog did not close"
  else
    fail "the open dialog did not appear"
  fi
  close_and_wait || fail "the program did not end"
else
  fail "the main window did not appear with a stored playlist"
fi
yy_ended $pid || kill $pid
wait $pid
rm -f "$trace"

if ((status == 0)); then
  echo "[  PASSED  ] 5 tests."
else
  echo "[  FAILED  ] the program end to end"
fi
exit $status
