#!/usr/bin/env bash
# Installs what cross-building the Windows program and testing it under Wine
# needs on Debian 12: the i386 architecture, mingw-w64, Wine with its 32-bit
# half, NSIS, GoogleTest's sources, the 32-bit GStreamer plugins Wine's media
# playback decodes with, what the end-to-end tests drive the program with,
# and the zh_CN.UTF-8 locale (code page 936 in Wine).
# Safe to run again.
set -euo pipefail

packages=(
  mingw-w64 g++-mingw-w64-i686-posix googletest
  wine wine32:i386
  nsis zip
  locales
  libasound2:i386 libasound2-plugins:i386
  gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386
  gstreamer1.0-plugins-ugly:i386 gstreamer1.0-libav:i386
  # the program end to end: a virtual display, input, screenshots, a window
  # manager, and the clipboard to read what the edit boxes hold
  xvfb xdotool x11-utils imagemagick openbox xclip
  # a Song face with 宋体's metrics for the texts, where Wine has no 宋体
  fonts-arphic-uming
)

# The i386 packages come with the package lists refreshed after this.
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
# shellcheck source=apt_install.sh
source "$(dirname "$0")/apt_install.sh"
yy_apt_install "${packages[@]}"

if ! locale -a | grep -qix 'zh_CN.utf8'; then
  sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen
fi
