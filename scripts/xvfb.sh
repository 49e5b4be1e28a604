# Sourced by the scripts that need a virtual display when there is none, and
# by the end-to-end scripts for their waits.
#
# yy_start_xvfb: starts Xvfb (1024x768, 24-bit; YY_XVFB_SCREEN=WxHxD for
# another size) on a display number that the
# server itself finds free (-displayfd), waits until it answers, and sets
# YY_XVFB_PID and YY_XVFB_DISPLAY (":N"). Returns 1 when no display could be
# started. Letting the server pick is what keeps two scripts starting at the
# same moment from ending up on one display.
yy_start_xvfb() {
  local file tries number=
  file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "${YY_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
  YY_XVFB_PID=$!
  # The server writes its number once it accepts connections.
  for tries in $(seq 1 300); do
    number="$(head -n 1 "$file" 2>/dev/null)"
    [[ -n "$number" ]] && break
    kill -0 "$YY_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$file"
  if [[ -n "$number" ]]; then
    for tries in $(seq 1 200); do
      if xdpyinfo -display ":$number" >/dev/null 2>&1; then
        YY_XVFB_DISPLAY=":$number"
        return 0
      fi
      kill -0 "$YY_XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
  fi
  kill "$YY_XVFB_PID" 2>/dev/null
  wait "$YY_XVFB_PID" 2>/dev/null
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

# yy_poll SECONDS COMMAND...: runs COMMAND every 0.05 s until it succeeds;
# returns 1 when SECONDS have passed first. Every wait for something to
# happen is one of these, never a fixed sleep.
yy_poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# Conditions to poll for.
# yy_window NAME: prints the id of a visible window whose whole name matches
# NAME (a regular expression: 柚柚音乐, or 选择.* for a name that goes on);
# fails while there is none (id=$(yy_poll 30 yy_window 柚柚音乐)).
yy_window() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
  [[ -n $id ]] && echo "$id"
}
# yy_ended PID: whether the process has ended.
yy_ended() { ! kill -0 "$1" 2>/dev/null; }
# yy_geometry ID: prints "x y width height" of a window.
yy_geometry() {
  [[ -n $1 ]] || return 1  # xwininfo would wait for a click on a window
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^  Width:/ {w=$NF} /^  Height:/ {h=$NF} END {print x, y, w, h}'
}
# yy_at ID GEOMETRY: whether the window's "x y width height" matches the
# pattern GEOMETRY ("* * 240 400" for a size alone).
yy_at() {
  # shellcheck disable=SC2053
  [[ "$(yy_geometry "$1")" == $2 ]]
}

# yy_start_openbox LOG: starts openbox on $DISPLAY (its output to LOG), sets
# YY_WM_PID and waits until it manages windows. openbox names itself on the
# root window before it has loaded its theme; a window mapped in between
# stays unmapped, so the wait is for _OB_THEME. Returns 1 when openbox did not
# come up within 15 s.
yy_start_openbox() {
  local tries
  openbox >"$1" 2>&1 &
  YY_WM_PID=$!
  for tries in $(seq 1 300); do
    xprop -root _OB_THEME 2>/dev/null | grep -q '= "' && return 0
    kill -0 "$YY_WM_PID" 2>/dev/null || break
    sleep 0.05
  done
  return 1
}
