#!/usr/bin/env bash
# What bench/side_by_side.sh compares with, on top of scripts/install-deps.sh:
# Audacious, the lightest skinned peer, and a desktop's packages (a desktop's
# font set among them), so that both of its font sets can be measured. Not
# needed by the build or the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/../scripts/install-deps-desktop.sh"
# shellcheck source=../scripts/apt_install.sh
source "$here/../scripts/apt_install.sh"
yy_apt_install audacious
