#!/usr/bin/env bash
# The real program at device-pixel scales 1, 1.5 and 2 (QT_SCALE_FACTOR) on
# a virtual display: the window's size in device pixels, and the click
# areas, the list and the volume slider hit where the form puts them, in the
# window's own coordinates times the scale. The player's state is read over
# the media-player bus (a private one).
#
# usage: scale_e2e.sh path/to/youyou-music
set -uo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [[ -z "${YY_SCALE_E2E_BUS:-}" ]]; then
  YY_SCALE_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"
# shellcheck source=../../scripts/sound_server.sh
source "$here/../../scripts/sound_server.sh"
pc() { playerctl -p youyou_music "$@" 2>/dev/null; }
YY_XVFB_SCREEN=1600x1200x24 yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
sox -n -r 44100 -c 2 "$work/a.wav" synth 60 sine 440 vol 0.05 || fail "sox"
sox -n -r 44100 -c 2 "$work/b.wav" synth 60 sine 660 vol 0.05 || fail "sox"

for scale in 1 1.5 2; do
  yy_case="scale $scale"
  rm -rf "$work/home" "$work/config"
  mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR="$scale"
  yy_no_real_mixer "$HOME"  # the volume slider is clicked at both ends
  { printf '[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=3\r\n[列表]\r\n'
    printf '1=%s\r\n2=%s\r\n' "$work/a.wav" "$work/b.wav"; } | iconv -f UTF-8 -t GB18030 >"$work/config/柚柚音乐/播放列表.ylz"
  "$program" >"$work/program.log" 2>&1 &
  pid=$!
  yy_poll 30 bash -c "playerctl -l 2>/dev/null | grep -qx youyou_music" || fail "not on the bus"
  main=$(xdotool search --onlyvisible --name '^柚柚音乐$' | head -1)
  px() { awk -v v="$1" -v s="$scale" 'BEGIN{printf "%d", v * s + 0.5}'; }
  # Clicks a user's pace apart, so that none is taken for a double-click.
  click() { sleep 0.2; xdotool mousemove --window "$main" "$(px "$1")" "$(px "$2")" click 1; }
  says() { [[ "$(pc "$1")" == "$2" ]]; }

  yy_poll 5 yy_at "$main" "* * $(px 240) $(px 400)" || fail "window is $(yy_geometry "$main"), expected $(px 240)x$(px 400)"
  click 120 126   # the second row of the list (rows from y 112)
  click 100 126
  plays_a_row() { [[ "$(pc metadata xesam:title)" == [ab].wav ]]; }
  yy_poll 5 plays_a_row || fail "a click on the list played nothing"
  click 32 64     # ‖
  yy_poll 5 says status Paused || fail "‖ did not pause: $(pc status)"
  click 160 64    # ▶▶
  yy_poll 5 says status Playing || fail "▶▶ did not play: $(pc status)"
  click 159 16    # the far right of the volume track
  yy_poll 5 says volume 1.000000 || fail "the volume slider's right end gave $(pc volume)"
  click 17 16     # the far left
  yy_poll 5 says volume 0.000000 || fail "the volume slider's left end gave $(pc volume)"
  click 120 392   # the chevron folds the panel out
  yy_poll 5 yy_at "$main" "* * $(px 240) $(px 504)" || fail "the panel did not fold out: $(yy_geometry "$main")"
  # The rows' text chose the faces; nothing looked one up before, the
  # folded-out panel's boxes included.
  yy_expect_faces_in_time
  click 228 12    # close
  yy_poll 10 yy_ended "$pid" || fail "close did not end the program"
  wait "$pid" || fail "exit code $?"
  pid=
  echo "ok: scale $scale, window $(px 240)x$(px 400), list, ‖, ▶▶, volume slider, chevron and close"
done
echo "PASS"
