#!/usr/bin/env bash
# The installer: made with cpack, installed silently (/S) under Wine into
# Program Files\柚柚音乐 with a Start-menu folder and shortcut 柚柚音乐, an
# Add/Remove Programs entry 柚柚音乐, an uninstaller, and "Open with" for
# the four types (read back with `wine reg query`), the default program of
# no type taken; the installed program starts as "Open with" starts it,
# given a file (its first-run question shows, then the file is its first
# row); the silent uninstaller removes it all, the registry keys included.
#
#   installer_test.sh BUILD_DIR WINE_ROOT MEDIA_DIR
set -uo pipefail
build=$(realpath "$1") root=$(realpath -m "$2") media=$(realpath "$3")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/wine_env.sh"

yy_wine_env "$root"
yy_wine_display || { echo "FAIL: no virtual display"; exit 1; }
trap yy_stop_xvfb EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

(cd "$build" && cpack -G NSIS >/dev/null) || { echo "FAIL: cpack"; exit 1; }
installer=$(ls "$build"/youyou-music-*-win32.exe)
target="$WINEPREFIX/drive_c/Program Files/柚柚音乐"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/柚柚音乐"
rm -rf "$target" "$menu"
app='HKLM\Software\Classes\Applications\youyou-music.exe'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\youyou-music'
# A value as `wine reg query` shows it (in the console's code page, 936).
value() {  # key name|/ve
  local args=(/v "$2")
  [[ $2 == /ve ]] && args=(/ve)
  wine reg query "$1" "${args[@]}" 2>/dev/null | iconv -f gbk -t utf-8 | tr -d '\r' |
    sed -n 's/^ *\S* *REG_SZ *//p'
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }
mp3_before=$(wine reg query 'HKCR\.mp3' /ve 2>/dev/null | tr -d '\r')

# Bounded: a silent install must never wait for an answer.
timeout 180 wine "$installer" /S >/dev/null 2>&1 || fail "the silent install failed"
yy_poll 20 test -f "$target/Uninstall.exe" || fail "no uninstaller"
[[ -f "$target/youyou-music.exe" ]] || fail "no program in Program Files"
[[ -f "$menu/柚柚音乐.lnk" ]] || fail "no Start-menu shortcut 柚柚音乐 in a folder 柚柚音乐: $(ls "$menu" 2>&1)"

[[ $(value "$uninstall" DisplayName) == 柚柚音乐 ]] || fail "Add/Remove Programs shows '$(value "$uninstall" DisplayName)'"
[[ $(value "$app" FriendlyAppName) == 柚柚音乐 ]] || fail "\"Open with\" names '$(value "$app" FriendlyAppName)'"
command=$(value "$app\shell\open\command" /ve)
[[ $command == '"C:\Program Files\柚柚音乐\youyou-music.exe" "%1"' ]] || fail "\"Open with\" runs '$command'"
types=$(wine reg query "$app\SupportedTypes" 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ {print $1}' | sort | tr '\n' ' ')
[[ $types == ".aac .mp3 .wav .wma " ]] || fail "\"Open with\" for the types '$types'"
[[ $(wine reg query 'HKCR\.mp3' /ve 2>/dev/null | tr -d '\r') == "$mp3_before" ]] || fail "the default for .mp3 changed"
echo "registered: \"Open with\" $command for $types"

# The installed program starts as "Open with" starts it, given a file: its
# first-run question shows, and the file is its first row.
users="$WINEPREFIX/drive_c/users/$(id -un)"
rm -rf "$users/AppData/Roaming/柚柚音乐"
song="Z:${media//\//\\}\\sine.mp3"
wine "$target/youyou-music.exe" "$song" >/dev/null 2>&1 &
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
row=$(iconv -f gb18030 -t utf-8 "$users/AppData/Roaming/柚柚音乐/播放列表.ylz" 2>/dev/null | tr -d '\r' | sed -n 's/^1=//p')
[[ $row == "$song" ]] || fail "the file it was given is not its first row: '$row'"

# The silent uninstaller goes on in a copy of itself after the command
# returns: each of its removals is waited for.
timeout 180 wine "$target/Uninstall.exe" /S >/dev/null 2>&1
yy_poll 20 test ! -f "$target/youyou-music.exe" || fail "the uninstaller left the program"
yy_poll 20 test ! -e "$menu" || fail "the uninstaller left the Start-menu folder"
no_key() { ! has_key "$1"; }
yy_poll 20 no_key "$app" || fail "the uninstaller left the \"Open with\" registration"
yy_poll 20 no_key "$uninstall" || fail "the uninstaller left the Add/Remove Programs entry"

((status == 0)) && echo "[  PASSED  ] 1 test."
exit $status
