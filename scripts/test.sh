#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in two
# worlds on the same machine: first a lean one (what install-deps.sh
# brings), then with a desktop's packages added (install-deps-desktop.sh:
# the sound server and ALSA's plugins for it, the heavier window managers, a
# desktop's fonts), where the normal build's whole suite runs again. Tests
# that need the desktop carry the CTest label `desktop`: the lean passes
# leave them out by that label (-LE desktop), never by skipping quietly, and
# the desktop pass runs everything.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# Every skipped test fails its run unless this list names it with its reason.
echo "Skips the suites allow (tests/allowed_skips.txt):"
sed -n '/^#/!s/^/  /p' tests/allowed_skips.txt
cmake --preset default
cmake --build --preset default -j"$(nproc)"
ctest --preset default -j"$(nproc)" -LE desktop

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (a Debug build of its own; the stored fuzz inputs are replayed there too).
cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)" -LE desktop

# The Debian package: built, installed, started once, removed.
cmake --preset package
cmake --build --preset package -j"$(nproc)"
(cd build-package && cpack -G DEB)
bash packaging/deb_check.sh build-package/youyou-music_*_"$(dpkg --print-architecture)".deb

# The Windows program, cross-built and tested under Wine.
bash scripts/test-win32.sh

# The desktop: its packages, then the normal build's whole suite again.
bash scripts/install-deps-desktop.sh
ctest --preset default -j"$(nproc)"
