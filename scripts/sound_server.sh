# Sourced by the scripts that play through a desktop's sound server without
# touching the machine's own: a private PulseAudio server with one null
# sink ("yy_null"), no sound card and no D-Bus.
#
# yy_start_sound_server FOLDER: points this shell's environment at FOLDER
# (XDG_RUNTIME_DIR, PULSE_RUNTIME_PATH; clients start no server of their
# own), starts the server there and waits until it answers; sets
# YY_SOUND_SERVER_PID. Returns 1 when pulseaudio is missing or does not
# answer within 10 s (its log is FOLDER/server.log).
yy_start_sound_server() {
  local folder=$1
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null || return 1
  mkdir -p -m 700 "$folder/runtime/pulse" "$folder/home"
  printf 'autospawn = no\n' >"$folder/client.conf"
  export XDG_RUNTIME_DIR="$folder/runtime" PULSE_RUNTIME_PATH="$folder/runtime/pulse"
  export PULSE_CLIENTCONFIG="$folder/client.conf"
  unset PULSE_SERVER PULSE_SINK
  env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$folder/no-bus" HOME="$folder/home" \
    pulseaudio -n --daemonize=no --system=no --use-pid-file=no --exit-idle-time=-1 --realtime=no \
    --high-priority=no --log-target=stderr -L "module-null-sink sink_name=yy_null" \
    -L "module-native-protocol-unix auth-anonymous=1" >"$folder/server.log" 2>&1 &
  YY_SOUND_SERVER_PID=$!
  yy_poll 10 pactl get-sink-volume yy_null >/dev/null 2>&1 || { yy_stop_sound_server; return 1; }
}

# yy_stop_sound_server: stops the server yy_start_sound_server started.
yy_stop_sound_server() {
  if [[ -n "${YY_SOUND_SERVER_PID:-}" ]]; then
    kill "$YY_SOUND_SERVER_PID" 2>/dev/null
    wait "$YY_SOUND_SERVER_PID" 2>/dev/null
    YY_SOUND_SERVER_PID=
  fi
}

# yy_no_real_mixer HOME: keeps programs run with that home folder off the
# machine's own volume, so that a test may move the volume slider: ALSA's
# default control is a card that is not there (~/.asoundrc), and the
# desktop's sound server is out of reach (PULSE_SERVER, exported), as ALSA's
# pulse plugin would otherwise take the default control over for it.
yy_no_real_mixer() {
  printf '# A test moves the volume slider: never the real volume.\nctl.!default { type hw card 31 }\n' >"$1/.asoundrc"
  export PULSE_SERVER="unix:$1/no-sound-server"
}
