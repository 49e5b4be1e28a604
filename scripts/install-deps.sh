#!/usr/bin/env bash
# Installs what building, running and testing the player needs on Debian 12.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  valgrind  # instruction counts that compare builds on a busy machine
  # desktop backend
  qt6-base-dev qt6-base-dev-tools libgl-dev libjpeg-dev libfontconfig-dev
  libxcb1-dev  # docking beyond the screen's edges; the start-up benchmark
  # the Song face with the forms' metrics, and the desktop's Chinese faces
  fonts-arphic-uming fonts-noto-cjk fonts-wqy-zenhei
  # Qt's own Chinese for its standard dialogs and buttons
  qt6-translations-l10n
  # audio: decoding and playing mp3, wav, wma and aac
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa
  libavcodec-dev  # the wma decoder's headers (libavcodec is bound at run time)
  # the system mixer
  libasound2-dev alsa-utils
  # the virtual display, screenshots and end-to-end input
  xvfb xauth xdotool x11-utils imagemagick
  # real window managers for the desktop tests (docking runs under each;
  # xfwm4, metacity and mutter read their settings over a private session
  # bus). KWin brings a desktop's sound server: scripts/install-deps-desktop.sh
  openbox xfwm4 metacity mutter icewm fluxbox
  # test media and sound checks
  ffmpeg sox
  # the login manager bus used for switching off, faked in tests; a media
  # player client, a window manager and a notification area for the
  # media-key tests
  dbus dbus-daemon playerctl openbox trayer
  # the desktop's accessibility bus and a screen reader's client library,
  # for the test that reads the program as a screen reader does
  at-spi2-core python3-pyatspi
  # checking the desktop entry and the software-centre metadata; the package
  desktop-file-utils appstream dpkg-dev file
  # redrawing the pictures
  python3 python3-pil python3-numpy fonts-dejavu-core
)

# shellcheck source=apt_install.sh
source "$(dirname "$0")/apt_install.sh"
yy_apt_install "${packages[@]}"

# The Windows program: cross-built and tested under Wine.
bash "$(dirname "$0")/install-deps-win32.sh"
