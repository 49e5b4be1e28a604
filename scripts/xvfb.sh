# Sourced by the scripts that need a virtual display when there is none.
#
# yy_start_xvfb [WIDTHxHEIGHT]: starts Xvfb (1024x768 unless given, 24-bit)
# on display :99 or the first free number after it, waits until it answers,
# and sets YY_XVFB_PID and YY_XVFB_DISPLAY (":N"). Returns 1 when no display
# could be started.
yy_start_xvfb() {
  local n tries size="${1:-1024x768}"
  for n in $(seq 99 199); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    YY_XVFB_PID=$!
    for tries in $(seq 1 200); do
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        YY_XVFB_DISPLAY=":$n"
        return 0
      fi
      kill -0 "$YY_XVFB_PID" 2>/dev/null || break  # the number was taken meanwhile
      sleep 0.05
    done
    kill "$YY_XVFB_PID" 2>/dev/null
    wait "$YY_XVFB_PID" 2>/dev/null
  done
  YY_XVFB_PID=
  return 1
}

# yy_stop_xvfb: stops the display yy_start_xvfb started, if any.
yy_stop_xvfb() {
  if [[ -n "${YY_XVFB_PID:-}" ]]; then
    kill "$YY_XVFB_PID" 2>/dev/null
    wait "$YY_XVFB_PID" 2>/dev/null
    YY_XVFB_PID=
  fi
}
