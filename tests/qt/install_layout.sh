#!/usr/bin/env bash
# The install layout that packages are made from: each component installs
# exactly its files, where the program looks for them (the audio module
# and the pictures are found from the program's own folder).
#
# usage: install_layout.sh build-folder bindir libdir datadir
set -euo pipefail
build="$1" bindir="$2" libdir="$3" datadir="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

installed() {  # component -> the files it installs, one a line
  cmake --install "$build" --prefix "$work/$1" --component "$1" >/dev/null
  (cd "$work/$1" && find . -type f | sed 's|^\./||' | sort)
}
expect() {  # component, then the files it must install
  local component="$1"
  shift
  diff -u <(printf '%s\n' "$@" | sort) <(installed "$component") || {
    echo "FAIL: component '$component' does not install exactly the files above" >&2
    exit 1
  }
}

expect program \
  "$bindir/youyou-music" \
  "$libdir/youyou-music/youyou-music-audio.so" \
  "$datadir/youyou-music/about-bottom-strip.bmp" \
  "$datadir/youyou-music/about-bottom-strip@2x.bmp" \
  "$datadir/youyou-music/about-skin.jpg" \
  "$datadir/youyou-music/about-skin@2x.jpg" \
  "$datadir/youyou-music/about-top-strip.bmp" \
  "$datadir/youyou-music/about-top-strip@2x.bmp" \
  "$datadir/youyou-music/app.ico" \
  "$datadir/youyou-music/default.ico" \
  "$datadir/youyou-music/main-skin.jpg" \
  "$datadir/youyou-music/main-skin@2x.jpg"
icons=()
for size in 16 22 24 32 48 64 128 256; do icons+=("$datadir/icons/hicolor/${size}x$size/apps/youyou-music.png"); done
expect desktop \
  "$datadir/applications/youyou-music.desktop" \
  "${icons[@]}" \
  "$datadir/icons/hicolor/scalable/apps/youyou-music.svg" \
  "$datadir/metainfo/org.example.youyou_music.metainfo.xml"
# The installed menu entry is one the desktop takes: valid, and offered
# for the four types, given the files it is asked to open.
entry="$work/desktop/$datadir/applications/youyou-music.desktop"
desktop-file-validate "$entry" || { echo "FAIL: the installed menu entry is not valid" >&2; exit 1; }
grep -qx 'Exec=youyou-music %U' "$entry" || { echo "FAIL: the installed entry takes no files" >&2; exit 1; }
for type in audio/mpeg audio/x-wav audio/aac audio/x-aac audio/x-ms-wma; do
  grep -q "^MimeType=.*\b$type;" "$entry" || { echo "FAIL: the installed entry does not offer $type" >&2; exit 1; }
done
echo "install layout as expected"
