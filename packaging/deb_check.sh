#!/usr/bin/env bash
# Installs the built package with apt-get, starts the installed program on a
# virtual display until its first-run question shows, then purges the
# package and checks that nothing of it is left. Needs root; changes the
# machine's installed packages, so it is run by CI, not by ctest.
#
# usage: packaging/deb_check.sh path/to/youyou-music_<version>_<arch>.deb
set -uo pipefail
deb="$(realpath "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=../scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
[[ $(id -u) -eq 0 ]] || { echo "needs root (apt-get install)" >&2; exit 2; }
[[ -f "$deb" ]] || { echo "no package at $1" >&2; exit 2; }

work="$(mktemp -d)"
pid=
installed=0
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  yy_stop_xvfb
  ((installed)) && apt-get -o DPkg::Lock::Timeout=900 purge -y -q youyou-music >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [[ -f "$work/program.log" ]] && sed 's/^/  program: /' "$work/program.log" >&2; exit 1; }

dpkg-query -W -f='${Status}' youyou-music 2>/dev/null | grep -q "install ok installed" &&
  fail "youyou-music is installed already; remove it first"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) kB"
dpkg-deb -f "$deb" Depends | sed 's/^/depends: /'

export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=900 install -y -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
installed=1
dpkg -L youyou-music >"$work/files.txt"
echo "installed size: $(dpkg-query -W -f='${Installed-Size}' youyou-music) kB"
for f in /usr/bin/youyou-music /usr/share/applications/youyou-music.desktop \
         /usr/share/metainfo/org.example.youyou_music.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/youyou-music.svg \
         /usr/share/icons/hicolor/256x256/apps/youyou-music.png /usr/share/youyou-music/main-skin.jpg; do
  [[ -f "$f" ]] || fail "not installed: $f"
done
grep -q '/youyou-music/youyou-music-audio.so$' "$work/files.txt" || fail "the audio module is not installed"
desktop-file-validate /usr/share/applications/youyou-music.desktop || fail "the installed menu entry is not valid"
grep -qx 'Exec=youyou-music %U' /usr/share/applications/youyou-music.desktop || fail "the installed entry takes no files"
echo "the installed menu entry is valid and takes files"

# The installed program, as a user starts it from the menu: its first run.
yy_start_xvfb || fail "cannot start Xvfb"
export DISPLAY="$YY_XVFB_DISPLAY" LC_ALL=C.UTF-8
mkdir -p "$work/home/Desktop"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
unset DBUS_SESSION_BUS_ADDRESS
( cd / && exec youyou-music ) >"$work/program.log" 2>&1 &
pid=$!
yy_poll 30 yy_window "信息：" >/dev/null || fail "no first-run question from the installed program"
echo "the installed program asks its first-run question"
kill "$pid"; wait "$pid" 2>/dev/null; pid=

apt-get -o DPkg::Lock::Timeout=900 purge -y -q youyou-music >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get purge"; }
installed=0
dpkg-query -W -f='${Status}' youyou-music 2>/dev/null | grep -q "installed" && fail "still known to dpkg"
left=0
while read -r f; do
  # Shared folders (/usr, /usr/share/icons/...) stay; anything of our own must go.
  if [[ -f "$f" || -L "$f" ]] || [[ -d "$f" && "$f" == *youyou-music* ]]; then echo "left behind: $f" >&2; left=1; fi
done <"$work/files.txt"
((left == 0)) || fail "files left after purge"
echo "purged: nothing of the package is left"
echo "PASS"
