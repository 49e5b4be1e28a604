#!/usr/bin/env bash
# Installs, on top of scripts/install-deps.sh, what a Debian 12 desktop
# brings that changes how the player meets the machine: the sound server
# (PulseAudio, and PipeWire with its PulseAudio stand-in), ALSA's plugins,
# which send the `default` device and mixer to the server, GStreamer's
# outputs for both servers, and the font set of a desktop (some 2,600
# faces). scripts/test.sh runs the whole suite again after this; the tests
# that need it carry the CTest label `desktop`.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # the sound server, its command-line clients (pactl, parec) and its
  # GStreamer output; ALSA's pulse plugin (/etc/alsa/conf.d/99-pulse.conf)
  pulseaudio pulseaudio-utils libasound2-plugins gstreamer1.0-pulseaudio
  # PipeWire, as GNOME installs it
  pipewire-pulse gstreamer1.0-pipewire
  # a desktop's fonts: every Noto face (named one by one: the metapackage
  # only recommends most of them), and the usual others
  fonts-noto-core fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra fonts-noto-mono
  fonts-noto-color-emoji fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-cantarell
  fonts-hack fonts-urw-base35 fonts-droid-fallback
  # KDE's window manager, for docking under it (it brings the sound server
  # too; the lighter window managers are in install-deps.sh)
  kwin-x11
)

# shellcheck source=apt_install.sh
source "$(dirname "$0")/apt_install.sh"
yy_apt_install "${packages[@]}"
