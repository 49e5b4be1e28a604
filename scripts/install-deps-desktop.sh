#!/usr/bin/env bash
# Installs, on Debian 12, what the tests labelled "desktop" need beyond
# scripts/install-deps.sh: parts of a full desktop that bring its sound
# server along (PulseAudio and its ALSA plugin), which the other tests run
# without. scripts/test.sh runs the suite once before and once after.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # KDE's window manager, for docking under it
  kwin-x11
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
fi
