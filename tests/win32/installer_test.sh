#!/usr/bin/env bash
# The installer: made with cpack, installed silently (/S) under Wine into
# Program Files with a Start-menu entry and an uninstaller; the installed
# program starts (its first-run question shows); the uninstaller removes it.
#
#   installer_test.sh BUILD_DIR WINE_ROOT
set -uo pipefail
build=$(realpath "$1") root=$(realpath -m "$2")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
yy_wine_display || { echo "FAIL: no virtual display"; exit 1; }
trap yy_stop_xvfb EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

(cd "$build" && cpack -G NSIS >/dev/null) || { echo "FAIL: cpack"; exit 1; }
installer=$(ls "$build"/youyou-music-*-win32.exe)
target="$WINEPREFIX/drive_c/Program Files/youyou-music"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/YouYou Music"
rm -rf "$target" "$menu"

# Bounded: a silent install must never wait for an answer.
timeout 180 wine "$installer" /S >/dev/null 2>&1 || fail "the silent install failed"
yy_poll 20 test -f "$target/Uninstall.exe" || fail "no uninstaller"
[[ -f "$target/youyou-music.exe" ]] || fail "no program in Program Files"
ls "$menu"/*.lnk >/dev/null 2>&1 || fail "no Start-menu entry"

# The installed program starts: its first-run question shows.
users="$WINEPREFIX/drive_c/users/$(id -un)"
rm -rf "$users/AppData/Roaming/柚柚音乐"
wine "$target/youyou-music.exe" >/dev/null 2>&1 &
pid=$!
box=$(yy_poll 20 yy_window '信息：') || fail "the installed program did not start"
[[ -n $box ]] && xdotool key --window "$box" n
main=$(yy_poll 10 yy_window '柚柚音乐')
# A key that comes before the window has taken the focus (a busy machine)
# goes nowhere: Esc is pressed again while the program runs.
closed_by_esc() {
  [[ -n $main ]] && xdotool key --window "$main" Escape
  yy_poll 1 yy_ended $pid
}
yy_poll 20 closed_by_esc || { kill $pid; fail "the installed program did not end on Esc"; }
wait $pid 2>/dev/null

timeout 180 wine "$target/Uninstall.exe" /S >/dev/null 2>&1
yy_poll 20 test ! -f "$target/youyou-music.exe" || fail "the uninstaller left the program"

((status == 0)) && echo "[  PASSED  ] 1 test."
exit $status
