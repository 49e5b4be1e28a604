#!/usr/bin/env bash
# Runs a test program on a virtual display of its own, with Qt on X11.
# usage: on_xvfb.sh PROGRAM [ARGS...]
set -uo pipefail
# shellcheck source=../../scripts/xvfb.sh
source "$(dirname "$0")/../../scripts/xvfb.sh"
trap yy_stop_xvfb EXIT
yy_start_xvfb || { echo "cannot start Xvfb" >&2; exit 1; }
DISPLAY="$YY_XVFB_DISPLAY" QT_QPA_PLATFORM=xcb "$@"
