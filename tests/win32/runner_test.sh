#!/usr/bin/env bash
# The Wine runner passes a test program only when Wine ran it and it reported
# a passed run: a silent exit 0 (what Wine without wine32 does), a failed
# test, a non-zero exit, a run of no tests and a skip the program did not
# vouch for all fail. A stand-in `wine` on the PATH plays each case.
set -uo pipefail
runner="$(cd "$(dirname "$0")" && pwd)/run-under-wine.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"

check() {  # name, expected (pass|fail), the stand-in's body
  local name=$1 expected=$2 body=$3 got
  printf '#!/usr/bin/env bash\n%s\n' "$body" >"$work/bin/wine"
  chmod +x "$work/bin/wine"
  if PATH="$work/bin:$PATH" bash "$runner" "$work/root" fake.exe >/dev/null 2>&1; then got=pass; else got=fail; fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $name: expected $expected, got $got"
    status=1
  fi
}

status=0
check "silent exit 0" fail 'exit 0'
check "passed run" pass 'echo "[==========] 3 tests ran."; echo "[  PASSED  ] 3 tests."'
check "one test" pass 'echo "[  PASSED  ] 1 test."'
check "no tests" fail 'echo "[  PASSED  ] 0 tests."'
check "a failure" fail 'echo "[  PASSED  ] 2 tests."; echo "[  FAILED  ] 1 test, listed below:"'
check "non-zero exit" fail 'echo "[  PASSED  ] 2 tests."; exit 3'
check "crash after output" fail 'echo "[  PASSED  ] 2 tests."; exit 139'
skip='echo "[  SKIPPED ] A.b (0 ms)"; echo "[  PASSED  ] 1 test."; echo "[  SKIPPED ] 1 test, listed below:"; echo "[  SKIPPED ] A.b"'
check "a skip nobody vouched for" fail "$skip"
check "a skip vouched for" pass 'echo "[ ALLOWED  ] A.b: no device"; '"$skip"
check "another test vouched for" fail 'echo "[ ALLOWED  ] A.c: no device"; '"$skip"
check "lines ended as on Windows" pass 'printf "[ ALLOWED  ] A.b: no device\r\n[  SKIPPED ] A.b\r\n[  PASSED  ] 1 test.\r\n"'
check "a parameterised skip" pass 'echo "[ ALLOWED  ] P/A.b/x_mp3: why"; echo "[  SKIPPED ] P/A.b/x_mp3 (1 ms)"; echo "[  PASSED  ] 1 test."'
[[ -f "$work/root/home/.asoundrc" ]] && grep -q 'type null' "$work/root/home/.asoundrc" ||
  { echo "FAIL: no null ALSA device in Wine's home"; status=1; }
((status == 0)) && echo "runner_test: all cases behave"
exit $status
