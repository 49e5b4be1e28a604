#!/usr/bin/env bash
# CPU used by the desktop media player while it plays an mp3, against a bare
# GStreamer playbin playing the same file into the same kind of sink.
# Both run at the same time, so they share the machine's conditions; CPU
# time (user + sys) is counted per process.
#
#   bench/media_cpu.sh BUILD_DIR [SECONDS]     (default 60 s)
#
# Needs ffmpeg (to make the file), gst-launch-1.0 and /usr/bin/time.
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [SECONDS]}
seconds=${2:-60}
driver="$build/bench/media_cpu_driver"
[ -x "$driver" ] || { echo "no $driver: build the media_cpu_driver target" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/bench.mp3"
# Stereo pink noise at 192 kbit/s: every frame carries real content to decode.
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
  -i "anoisesrc=color=pink:duration=$seconds:sample_rate=44100" -ac 2 \
  -c:a libmp3lame -b:a 192k "$file"

sink="fakesink sync=true"
/usr/bin/time -f "%U %S %e" -o "$work/ours" \
  "$driver" "$file" "$seconds" "$sink" > "$work/ours.log" &
/usr/bin/time -f "%U %S %e" -o "$work/bare" \
  gst-launch-1.0 -q playbin "uri=file://$file" "audio-sink=$sink" > /dev/null &
/usr/bin/time -f "%U %S %e" -o "$work/bare-audio" \
  gst-launch-1.0 -q playbin "uri=file://$file" "audio-sink=$sink" flags=audio > /dev/null &
wait

grep "^length" "$work/ours.log"
printf '%-34s %8s %8s %8s %8s\n' "process" "user s" "sys s" "cpu s" "wall s"
report() {
  read -r user sys wall < "$work/$2"
  awk -v n="$1" -v u="$user" -v s="$sys" -v w="$wall" \
    'BEGIN { printf "%-34s %8.2f %8.2f %8.2f %8.2f\n", n, u, s, u + s, w }'
}
report "media_cpu_driver (ours)" ours
report "gst-launch playbin (default flags)" bare
report "gst-launch playbin flags=audio" bare-audio
read -r ou os _ < "$work/ours"
for other in bare bare-audio; do
  read -r bu bs _ < "$work/$other"
  awk -v n="$other" -v ou="$ou" -v os="$os" -v bu="$bu" -v bs="$bs" \
    'BEGIN { printf "ratio ours / %s: %.2f\n", n, (ou + os) / (bu + bs) }'
done
