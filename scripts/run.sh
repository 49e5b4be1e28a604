#!/usr/bin/env bash
# Builds the player and starts it: on a fresh Debian 12 machine, as root,
#   bash scripts/run.sh
# installs what is missing first. Without a display the player runs on a
# virtual one (Xvfb); Ctrl-C stops the player and the virtual display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [[ $EUID -eq 0 ]]; then
  bash scripts/install-deps.sh
else
  echo "Not running as root: skipping the package installation (scripts/install-deps.sh)."
fi

cmake --preset default
cmake --build --preset default
player="$root/build/backends/qt/youyou-music"
[[ -x "$player" ]] || { echo "The build made no player at $player" >&2; exit 1; }

# shellcheck source=xvfb.sh
source "$root/scripts/xvfb.sh"
trap yy_stop_xvfb EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  yy_start_xvfb || { echo "No display found, and no virtual display could be started." >&2; exit 1; }
  echo "No display found: starting the player on a virtual display $YY_XVFB_DISPLAY"
  export DISPLAY="$YY_XVFB_DISPLAY"
fi

"$player"
