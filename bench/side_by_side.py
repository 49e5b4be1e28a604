#!/usr/bin/env python3
"""youyou-music side by side with its peers, in interleaved rounds.

Run through bench/side_by_side.sh, which provides the virtual display and the
built programs. Two measurements, each round running every subject once in
an order that rotates from round to round:

  start   exec until the X server maps the window, then VmRSS after a
          second of idling: youyou-music, a bare Qt window, Audacious
  play    the same 60 s 192 kbit/s mp3 played for a while: VmRSS at the
          end, CPU (all threads, from the scheduler's counters) over a
          window that starts once playing has settled, and whether FFmpeg's
          filter library is mapped: youyou-music, a bare gst-launch
          playbin, Audacious; then youyou-music alone playing the same
          sound as wav, aac and wma

Every subject plays into a null output that runs in real time: youyou-music
and playbin into "fakesink sync=true" (youyou-music picks it when there is
no sound device), Audacious through its SDL output on SDL's dummy driver.
Ratios are youyou-music over the peer, taken from the medians of one run.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path


def rss_kb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return -1


def cpu_ns(pid):
    """CPU time of every live thread, in ns (run time from schedstat)."""
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # the thread ended meanwhile
    return total


def maps_has(pid, name):
    try:
        return name in Path(f"/proc/{pid}/maps").read_text()
    except OSError:
        return False


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=3)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20).stdout


class Subject:
    def __init__(self, name, argv, env=None, size=(0, 0), begin=None):
        self.name, self.argv, self.env, self.size, self.begin = name, argv, env or {}, size, begin

    def environ(self):
        env = dict(os.environ)
        env.update(self.env)
        return env


def measure_start(subject, probe):
    w, h = subject.size
    out = subprocess.run([probe, str(w), str(h), *subject.argv], env=subject.environ(),
                         capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise RuntimeError(f"{subject.name}: {out.stderr.strip()}")
    ms, kb = out.stdout.split()[:2]  # the probe prints the peak too
    return float(ms), int(kb)


def measure_play(subject, settle, window):
    proc = subprocess.Popen(subject.argv, env=subject.environ(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        if subject.begin:
            subject.begin(proc)
        time.sleep(settle)
        if proc.poll() is not None:
            raise RuntimeError(f"{subject.name} ended while playing")
        before = cpu_ns(proc.pid)
        time.sleep(window)
        used = cpu_ns(proc.pid) - before
        return {
            "cpu": 100.0 * used / (window * 1e9),
            "rss": rss_kb(proc.pid),
            "avfilter": maps_has(proc.pid, "libavfilter"),
            "libav": maps_has(proc.pid, "libgstlibav"),
        }
    finally:
        stop(proc)


def click_first_row(proc):
    """Waits for youyou-music's window, then left-clicks the playlist's first row."""
    ids = []
    for _ in range(200):
        ids = xdotool("search", "--onlyvisible", "--pid", str(proc.pid)).split()
        if ids or proc.poll() is not None:
            break
        time.sleep(0.05)
    if not ids:
        raise RuntimeError("youyou-music showed no window")
    win = ids[0]
    geo = dict(line.strip().split(": ", 1) for line in xdotool("getwindowgeometry", win).splitlines()[1:])
    x, y = (int(v) for v in geo["Position"].split()[0].split(","))
    # The list starts at (8, 112) in the window; its first row is the top line.
    xdotool("mousemove", str(x + 40), str(y + 120), "click", "1")


def audacious_setup(config_home, song, display_env):
    """A first start registers Audacious's plugins; then its output is set
    to SDL (dummy driver) so it plays in real time without a sound card."""
    env = dict(os.environ, XDG_CONFIG_HOME=str(config_home), SDL_AUDIODRIVER="dummy", **display_env)
    registry = config_home / "audacious" / "plugin-registry"
    if not registry.exists():
        proc = subprocess.Popen(["audacious", str(song)], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        for _ in range(100):
            if registry.exists():
                break
            time.sleep(0.1)
        time.sleep(1)
        stop(proc)
    lines, current = [], None
    for line in registry.read_text().splitlines():
        if line.startswith("output "):
            current = line.split(" ", 1)[1]
        elif not line.startswith(("enabled ", "stamp ", "version ", "flags ", "name ", "domain ",
                                  "priority ", "about ", "config ")):
            current = None
        if line.startswith("enabled ") and current:
            line = "enabled " + ("1" if current.endswith("sdlout.so") else "0")
        lines.append(line)
    registry.write_text("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--bare-window", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--settle", type=float, default=5)
    ap.add_argument("--window", type=float, default=20)
    ap.add_argument("--start-rounds", type=int, default=9)
    ap.add_argument("--baseline", help="another build of youyou-music to set beside this one")
    ap.add_argument("--formats", default="wav,aac,wma",
                    help="further types the same sound is played in by youyou-music alone")
    args = ap.parse_args()
    work = Path(args.work)

    song = work / "bench.mp3"
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "anoisesrc=color=pink:duration=60:sample_rate=44100", "-ac", "2", "-c:a", "libmp3lame",
                    "-b:a", "192k", str(song)], check=True)

    # youyou-music: a normal start with the song as the playlist's only row.
    home = work / "home"
    (home / "Desktop").mkdir(parents=True, exist_ok=True)

    def player_env(name, file):
        config = work / f"config-{name}"
        (config / "柚柚音乐").mkdir(parents=True, exist_ok=True)
        options = ("[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n"
                   "音量=100\r\n播放模式=4\r\ncici=2\r\n[列表]\r\n1=" + str(file) + "\r\n")
        (config / "柚柚音乐" / "播放列表.ylz").write_bytes(options.encode("gb18030"))
        return {"HOME": str(home), "XDG_CONFIG_HOME": str(config)}

    ours_env = player_env("mp3", song)
    ours = Subject("youyou-music", [args.player], ours_env, (240, 400), click_first_row)
    by_format = [ours]
    for ext in filter(None, args.formats.split(",")):
        other = work / f"bench.{ext}"
        codec = {"aac": ["-c:a", "aac", "-b:a", "192k", "-f", "adts"], "wma": ["-c:a", "wmav2", "-b:a", "192k"]}
        subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", str(song),
                        *codec.get(ext, []), str(other)], check=True)
        by_format.append(Subject(f"youyou-music {ext}", [args.player], player_env(ext, other), (240, 400),
                                 click_first_row))

    bare = Subject("bare Qt window", [args.bare_window], {}, (240, 400))
    playbin = Subject("bare playbin", ["gst-launch-1.0", "-q", "playbin", f"uri=file://{song}",
                                       "audio-sink=fakesink sync=true"])
    peers_start, peers_play = [bare], [playbin]
    if args.baseline:
        base = Subject("baseline build", [args.baseline], ours_env, (240, 400), click_first_row)
        peers_start.insert(0, base)
        peers_play.insert(0, base)
    if shutil.which("audacious"):
        aud_config = work / "audacious-config"
        audacious_setup(aud_config, song, {"DISPLAY": os.environ["DISPLAY"]})
        aud_env = {"XDG_CONFIG_HOME": str(aud_config), "HOME": str(home), "SDL_AUDIODRIVER": "dummy"}
        peers_start.append(Subject("Audacious", ["audacious"], aud_env))
        peers_play.append(Subject("Audacious", ["audacious", str(song)], aud_env))
    else:
        print("Audacious is not installed (apt-get install audacious): left out")

    def rotate(items, i):
        i %= len(items)
        return items[i:] + items[:i]

    # Start-up and idle memory.
    starts = {s.name: [] for s in [ours, *peers_start]}
    for s in [ours, *peers_start]:
        measure_start(s, args.probe)  # warms the file cache
    for r in range(args.start_rounds):
        for s in rotate([ours, *peers_start], r):
            starts[s.name].append(measure_start(s, args.probe))

    # Playing.
    plays = {s.name: [] for s in [ours, *peers_play]}
    for r in range(args.rounds):
        for s in rotate([ours, *peers_play], r):
            plays[s.name].append(measure_play(s, args.settle, args.window))

    formats = {s.name: [] for s in by_format[1:]}
    for r in range(args.rounds):
        for s in rotate(by_format[1:], r):
            formats[s.name].append(measure_play(s, args.settle, args.window))
    plays.update(formats)

    med = statistics.median
    print(f"load: {open('/proc/loadavg').read().split()[:3]} on {os.cpu_count()} cores; "
          f"start rounds {args.start_rounds}, play rounds {args.rounds}, CPU window {args.window:g} s "
          f"after {args.settle:g} s")
    print(f"\n{'start-up':18}{'exec→mapped ms':>16}{'idle VmRSS kB':>15}{'ratio time':>12}{'ratio mem':>11}")
    o_ms, o_kb = med(m for m, _ in starts[ours.name]), med(k for _, k in starts[ours.name])
    for name, rows in starts.items():
        ms, kb = med(m for m, _ in rows), med(k for _, k in rows)
        print(f"{name:18}{ms:16.1f}{kb:15.0f}{o_ms / ms:12.2f}{o_kb / kb:11.2f}")
    print(f"\n{'playing':18}{'VmRSS kB':>10}{'CPU % core':>12}{'min..max %':>14}{'ratio mem':>11}{'ratio CPU':>11}"
          f"  FFmpeg")
    o_rss, o_cpu = med(p["rss"] for p in plays[ours.name]), med(p["cpu"] for p in plays[ours.name])
    for name, rows in plays.items():
        rss, cpu = med(p["rss"] for p in rows), med(p["cpu"] for p in rows)
        spread = f"{min(p['cpu'] for p in rows):.2f}..{max(p['cpu'] for p in rows):.2f}"
        ff = ("libavfilter" if any(p["avfilter"] for p in rows) else
              "libav plugin" if any(p["libav"] for p in rows) else "none")
        print(f"{name:18}{rss:10.0f}{cpu:12.2f}{spread:>14}{o_rss / rss:11.2f}{o_cpu / cpu:11.2f}  {ff}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
