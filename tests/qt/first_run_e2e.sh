#!/usr/bin/env bash
# End to end on a virtual display: the real program's first start as a user
# sees it. Starts Xvfb (1024 x 768) on a free display, runs youyou-music with
# a fresh home and configuration folder, answers the first-run question with
# Enter (Yes is the default), checks the window's place and size, the
# settings file and the desktop launcher, then closes the window with Esc
# and expects exit code 0. It runs without a session bus.
#
# usage: first_run_e2e.sh path/to/youyou-music
# Set YY_E2E_SCREENSHOT=file.png to keep a screenshot of the screen.
set -uo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY"
export LC_ALL=C.UTF-8
mkdir -p "$work/home/Desktop"
# The configuration folder does not exist yet: the program makes it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset XDG_CACHE_HOME XDG_DATA_HOME
# No session bus: the program starts and works as it always has.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$program" >"$work/program.log" 2>&1 &
pid=$!

# The first-run question comes before the main window shows.
box=$(yy_poll 30 yy_window "信息：") || fail "no first-run question"
xdotool windowfocus --sync "$box" key --clearmodifiers Return || fail "cannot answer the question"
# The question was laid out in the program's faces, chosen just before it.
yy_expect_faces_in_time

main=$(yy_poll 30 yy_window "柚柚音乐") || fail "the main window did not show"
yy_poll 5 yy_at "$main" "392 132 240 400" || fail "main window at $(yy_geometry "$main"), expected 392 132 240 400"
echo "main window at $(yy_geometry "$main")"

if [[ -n "${YY_E2E_SCREENSHOT:-}" ]]; then
  import -window root "$YY_E2E_SCREENSHOT" && echo "screenshot: $YY_E2E_SCREENSHOT"
fi

# The settings file of a first run: GBK, CRLF, exactly these keys in order.
settings="$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"
[[ -f "$settings" ]] || fail "no settings file at $settings"
python3 - "$settings" <<'PY' || fail "settings file not as a first run writes it"
import sys
data = open(sys.argv[1], "rb").read()
expected = "[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n"
text = data.decode("gbk")  # fails on anything that is not GBK
body = text.rstrip("\r\n") + "\r\n"
if "\n" in text.replace("\r\n", ""):
    sys.exit("line ends are not CRLF: %r" % data)
if body != expected:
    sys.exit("settings file holds %r, expected %r" % (text, expected))
print("settings file: %d bytes, as expected" % len(data))
PY

# The launcher on the desktop starts this program.
launcher="$HOME/Desktop/柚柚音乐.desktop"
[[ -f "$launcher" ]] || fail "no launcher at $launcher"
[[ -x "$launcher" ]] || fail "launcher is not executable"
grep -qx "Exec=\"$(readlink -f "$program")\" %U" "$launcher" || grep -qx "Exec=\"$program\" %U" "$launcher" ||
  fail "launcher does not start $program: $(grep ^Exec= "$launcher")"
grep -qx "Type=Application" "$launcher" || fail "launcher is no application"
echo "launcher: $(grep ^Exec= "$launcher")"

# Esc on the main window ends the program with 0.
xdotool windowfocus --sync "$main" key --clearmodifiers Escape || fail "cannot press Esc"
yy_poll 10 yy_ended "$pid" || fail "still running 10 s after Esc"
wait "$pid"
code=$?
pid=
[[ $code -eq 0 ]] || fail "exit code $code after Esc"
echo "closed with Esc, exit code 0"
echo "PASS"
