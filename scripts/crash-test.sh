#!/usr/bin/env bash
# Kills the settings writer thousands of times instead of the few hundred of
# the test suite, and checks after each kill that the settings file holds a
# whole batch and no temporary file is left.
#
# usage: scripts/crash-test.sh [kills] [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-5000}"
build="${2:-$root/build}"
test="$build/tests/store/settings_crash_test"
[[ -x "$test" ]] || { echo "missing $test (build the project first)" >&2; exit 1; }
YY_CRASH_KILLS="$kills" "$test" --gtest_filter='SettingsCrash.*'
