#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"
# First without a full desktop's packages, then with them (the tests
# labelled "desktop" need them).
ctest --preset default -j"$(nproc)" -LE desktop
bash scripts/install-deps-desktop.sh
ctest --preset default -j"$(nproc)"

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (a Debug build of its own; the stored fuzz inputs are replayed there too).
cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan -j"$(nproc)"

# The Debian package: built, installed, started once, removed.
cmake --preset package
cmake --build --preset package -j"$(nproc)"
(cd build-package && cpack -G DEB)
bash packaging/deb_check.sh build-package/youyou-music_*_"$(dpkg --print-architecture)".deb

# The Windows program, cross-built and tested under Wine.
bash scripts/test-win32.sh
