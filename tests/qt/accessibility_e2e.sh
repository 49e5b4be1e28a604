#!/usr/bin/env bash
# End to end as a screen reader meets the program: the real program on a
# virtual display and a private session bus with the desktop's
# accessibility bus launched and a screen reader announced on it, read and
# driven over AT-SPI by accessibility_e2e.py (Debian's own python3 with
# python3-pyatspi): the tree's roles and names, a row's and the transport
# buttons' actions (the player's state read back over MPRIS), a slider set
# over the bus, the chevron's name, and the status line's text-changed
# events.
#
# usage: accessibility_e2e.sh path/to/youyou-music
set -uo pipefail
program="$1"
here="$(cd "$(dirname "$0")" && pwd)"

# Never the desktop's own bus: the script runs itself on a bus of its own.
if [[ -z "${YY_A11Y_E2E_BUS:-}" ]]; then
  YY_A11Y_E2E_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
# shellcheck source=e2e_common.sh
source "$here/e2e_common.sh"

launcher=
a11y_cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  pid=
  [[ -n "$launcher" ]] && kill "$launcher" 2>/dev/null && wait "$launcher" 2>/dev/null
  yy_e2e_cleanup
}
trap a11y_cleanup EXIT

bus_launcher=/usr/libexec/at-spi-bus-launcher
[[ -x "$bus_launcher" ]] || fail "at-spi2-core is not installed ($bus_launcher)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
# Everything the buses and the program keep goes to the scratch folder; the
# settings the launcher writes stay in memory.
mkdir -p "$work/home/Desktop" "$work/config/柚柚音乐" "$work/music"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" GSETTINGS_BACKEND=memory
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The accessibility bus, and a screen reader announced on it as Orca
# announces itself: Qt connects a program to the bus only then.
"$bus_launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher=$!
a11y_bus() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "$@" >/dev/null 2>&1
}
# Asked without starting it: the session bus would start a launcher of its own.
launched() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
yy_poll 15 launched || fail "the accessibility bus did not start"
a11y_bus org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true ||
  fail "cannot announce a screen reader"

# A restored start with two files in the list.
for f in a b; do
  sox -n -r 44100 -c 2 "$work/music/$f.wav" synth 30 sine 440 vol 0.05 || fail "sox"
done
settings="$XDG_CONFIG_HOME/柚柚音乐/播放列表.ylz"
{
  printf '[配置]\r\n透明度=240\r\n音量=100\r\n播放模式=4\r\ncici=3\r\n[列表]\r\n'
  printf '1=%s\r\n2=%s\r\n' "$work/music/a.wav" "$work/music/b.wav"
} | iconv -f UTF-8 -t GB18030 >"$settings"

"$program" >"$work/program.log" 2>&1 &
pid=$!
/usr/bin/python3 "$here/accessibility_e2e.py" "$settings" youyou_music || fail "read over AT-SPI"
echo "PASS"
