#!/usr/bin/env python3
"""youyou-music side by side with its peers, in interleaved rounds.

Run through bench/side_by_side.sh, which provides the virtual display and the
built programs. For each font set (the machine's own, "desktop", and the
faces a lean machine has, "lean": those of the packages scripts/install-deps.sh
names, through a fontconfig configuration of their own), every round runs
every subject once, in an order that rotates from round to round:

  start   exec until the X server maps the window, then VmRSS after a
          second of idling: youyou-music with an empty list and with one
          row, a bare Qt window, Audacious (with one row: the song enqueued)
  play    the same 60 s 192 kbit/s sound played for a while, as mp3, wav,
          aac and wma: VmRSS at the end, CPU (all threads, from the
          scheduler's counters) over a window that starts once playing has
          settled: youyou-music, Audacious, and a bare gst-launch playbin
          for mp3 and wma

A baseline build (--baseline, say the build before a change) joins every
round as a column of its own. With --win32 BUILD the Windows program's start
and settled memory against a bare Win32 window under Wine are measured by
bench/win32/startup.sh and printed with the rest.

Every subject plays into a null output that runs in real time: youyou-music
and playbin into "fakesink sync=true" (youyou-music picks it when there is
no sound device), Audacious through its SDL output on SDL's dummy driver.

Ratios are taken round by round (one round runs every subject under the same
load) and their median is printed, beside the medians of the figures.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

# The faces of a lean machine: what scripts/install-deps.sh brings.
LEAN_FONT_PACKAGES = ["fonts-arphic-uming", "fonts-noto-cjk", "fonts-wqy-zenhei", "fonts-dejavu-core"]
FONT_SUFFIXES = (".ttf", ".ttc", ".otf", ".otc", ".pfb")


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


def load():
    return " ".join(Path("/proc/loadavg").read_text().split()[:3])


class Subject:
    def __init__(self, name, argv, env=None, size=(0, 0), begin=None):
        self.name, self.argv, self.env, self.size, self.begin = name, argv, env or {}, size, begin

    def environ(self, fonts):
        env = dict(os.environ)
        env.update(self.env)
        env.update(fonts)
        return env


def measure_start(subject, probe, fonts):
    w, h = subject.size
    out = subprocess.run([probe, str(w), str(h), *subject.argv], env=subject.environ(fonts),
                         capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise RuntimeError(f"{subject.name}: {out.stderr.strip()}")
    ms, kb = out.stdout.split()[:2]  # the probe prints the peak too
    return {"ms": float(ms), "rss": int(kb)}


def measure_play(subject, fonts, settle, window):
    proc = subprocess.Popen(subject.argv, env=subject.environ(fonts), stdout=subprocess.DEVNULL,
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


def lean_fonts(work):
    """A fontconfig configuration with only the lean machine's faces (links
    to the installed files of its font packages), its caches made once."""
    folder = work / "lean-fonts"
    (folder / "faces").mkdir(parents=True, exist_ok=True)
    files = []
    for package in LEAN_FONT_PACKAGES:
        listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True)
        files += [f for f in listed.stdout.split() if f.endswith(FONT_SUFFIXES) and Path(f).is_file()]
    if not files:
        raise RuntimeError(f"none of {LEAN_FONT_PACKAGES} is installed (scripts/install-deps.sh)")
    for f in files:
        link = folder / "faces" / Path(f).name
        if not link.exists():
            link.symlink_to(f)
    conf = folder / "fonts.conf"
    conf.write_text('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                    f'<fontconfig><dir>{folder / "faces"}</dir>'
                    '<include ignore_missing="yes">/etc/fonts/conf.d</include>'
                    f'<cachedir>{folder / "cache"}</cachedir></fontconfig>\n')
    env = {"FONTCONFIG_FILE": str(conf)}
    subprocess.run(["fc-cache"], env=dict(os.environ, **env), check=True)
    return env


def face_count(fonts):
    out = subprocess.run(["fc-list"], env=dict(os.environ, **fonts), capture_output=True, text=True)
    return len(out.stdout.splitlines())


def rotate(items, i):
    i %= len(items)
    return items[i:] + items[:i]


def run_rounds(subjects, rounds, measure):
    """Every subject once to warm the file cache, then `rounds` rounds in
    rotating order; returns {name: [result per round]}."""
    for s in subjects:
        measure(s)
    results = {s.name: [] for s in subjects}
    for r in range(rounds):
        for s in rotate(subjects, r):
            results[s.name].append(measure(s))
    return results


med = statistics.median


def ratio(results, ours, peer, key):
    """Median of the per-round ratios ours/peer, '—' when either is missing."""
    if ours not in results or peer not in results:
        return "—"
    pairs = [a[key] / b[key] for a, b in zip(results[ours], results[peer]) if b[key] > 0]
    return f"{med(pairs):.2f}×" if pairs else "—"


def mib(results, name, key="rss"):
    return f"{med(r[key] for r in results[name]) / 1024:.1f}" if name in results else "—"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--bare-window", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rounds", type=int, default=3, help="rounds of playing")
    ap.add_argument("--start-rounds", type=int, default=9)
    ap.add_argument("--settle", type=float, default=5)
    ap.add_argument("--window", type=float, default=20)
    ap.add_argument("--baseline", help="another build folder whose youyou-music joins every round")
    ap.add_argument("--fonts", default="desktop,lean", help="font sets: desktop (the machine's), lean")
    ap.add_argument("--formats", default="mp3,wav,aac,wma")
    ap.add_argument("--win32", help="a build-win32 folder: its program's rows under Wine")
    ap.add_argument("--win32-baseline", help="another youyou-music.exe for those rows")
    ap.add_argument("--win32-rounds", type=int, default=10)
    args = ap.parse_args()
    work = Path(args.work)
    here = Path(__file__).resolve().parent
    load_before = load()

    song = work / "bench.mp3"
    subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "anoisesrc=color=pink:duration=60:sample_rate=44100", "-ac", "2", "-c:a", "libmp3lame",
                    "-b:a", "192k", str(song)], check=True)
    songs = {"mp3": song}
    codec = {"aac": ["-c:a", "aac", "-b:a", "192k", "-f", "adts"], "wma": ["-c:a", "wmav2", "-b:a", "192k"]}
    formats = [f for f in args.formats.split(",") if f]
    for ext in formats:
        if ext != "mp3":
            songs[ext] = work / f"bench.{ext}"
            subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", str(song),
                            *codec.get(ext, []), str(songs[ext])], check=True)

    home = work / "home"
    (home / "Desktop").mkdir(parents=True, exist_ok=True)

    def player_env(name, file):
        """A normal start (not the first) with `file` as the only row, or none."""
        config = work / f"config-{name}"
        (config / "柚柚音乐").mkdir(parents=True, exist_ok=True)
        options = ("[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n"
                   "音量=100\r\n播放模式=4\r\n")
        if file:
            options += "cici=2\r\n[列表]\r\n1=" + str(file) + "\r\n"
        (config / "柚柚音乐" / "播放列表.ylz").write_bytes(options.encode("gb18030"))
        return {"HOME": str(home), "XDG_CONFIG_HOME": str(config)}

    builds = [("youyou-music", args.player)]
    if args.baseline:
        builds.append(("baseline", str(Path(args.baseline) / "backends/qt/youyou-music")))
    start_subjects, play_subjects = [], {ext: [] for ext in formats}
    for label, player in builds:
        start_subjects.append(Subject(f"{label} empty", [player], player_env("empty", None), (240, 400)))
        start_subjects.append(Subject(f"{label} one row", [player], player_env("mp3", song), (240, 400)))
        for ext in formats:
            play_subjects[ext].append(Subject(label, [player], player_env(ext, songs[ext]), (240, 400),
                                              click_first_row))
    start_subjects.append(Subject("bare Qt window", [args.bare_window], {}, (240, 400)))
    for ext in ("mp3", "wma"):
        if ext in formats:
            play_subjects[ext].append(Subject("bare playbin", ["gst-launch-1.0", "-q", "playbin",
                                                               f"uri=file://{songs[ext]}",
                                                               "audio-sink=fakesink sync=true"]))
    if shutil.which("audacious"):
        aud_config = work / "audacious-config"
        audacious_setup(aud_config, song, {"DISPLAY": os.environ["DISPLAY"]})
        aud_env = {"XDG_CONFIG_HOME": str(aud_config), "HOME": str(home), "SDL_AUDIODRIVER": "dummy"}
        start_subjects.append(Subject("Audacious", ["audacious", "-e", str(song)], aud_env))
        for ext in formats:
            play_subjects[ext].append(Subject("Audacious", ["audacious", str(songs[ext])], aud_env))
    else:
        print("Audacious is not installed (bash bench/install-deps-bench.sh): left out")

    font_sets = {}
    for name in args.fonts.split(","):
        if name == "desktop":
            font_sets[name] = {}
        elif name == "lean":
            font_sets[name] = lean_fonts(work)

    tables = []
    for set_name, fonts in font_sets.items():
        starts = run_rounds(start_subjects, args.start_rounds, lambda s: measure_start(s, args.probe, fonts))
        plays = {ext: run_rounds(subjects, args.rounds, lambda s: measure_play(s, fonts, args.settle, args.window))
                 for ext, subjects in play_subjects.items()}
        tables.append((set_name, face_count(fonts), starts, plays))

    win32 = None
    if args.win32:
        command = ["bash", str(here / "win32/startup.sh"), args.win32, str(args.win32_rounds)]
        if args.win32_baseline:
            command.append(args.win32_baseline)
        win32 = subprocess.run(command, capture_output=True, text=True).stdout

    print(f"\nload average before: {load_before}, after: {load()}; {os.cpu_count()} cores; start rounds "
          f"{args.start_rounds}, play rounds {args.rounds}, CPU over {args.window:g} s after {args.settle:g} s")
    columns = ["youyou-music"] + (["baseline"] if args.baseline else [])
    for set_name, faces, starts, plays in tables:
        print(f"\nfont set: {set_name} ({faces} faces in fc-list)")
        head = f"{'':26}" + "".join(f"{c:>14}" for c in columns) + f"{'Audacious':>11}{'bare':>8}"
        head += "".join(f"{'ratio ' + c[:8]:>26}" for c in columns)
        print(head)

        def row(label, cells, peers):
            line = f"{label:26}" + "".join(f"{c:>14}" for c in cells[:len(columns)]) + \
                   f"{cells[len(columns)]:>11}{cells[len(columns) + 1]:>8}"
            line += "".join(f"{p:>26}" for p in peers)
            print(line)

        def per_build(fmt):
            return [fmt(label) for label in columns]

        row("start, exec→mapped ms",
            per_build(lambda c: f"{med(r['ms'] for r in starts[c + ' empty']):.1f}") +
            [f"{med(r['ms'] for r in starts['Audacious']):.1f}" if "Audacious" in starts else "—",
             f"{med(r['ms'] for r in starts['bare Qt window']):.1f}"],
            per_build(lambda c: ratio(starts, c + " empty", "bare Qt window", "ms") + " bare Qt"))
        row("idle, empty list MiB", per_build(lambda c: mib(starts, c + " empty")) +
            ["—", mib(starts, "bare Qt window")],
            per_build(lambda c: ratio(starts, c + " empty", "bare Qt window", "rss") + " bare Qt"))
        row("idle, one row MiB", per_build(lambda c: mib(starts, c + " one row")) +
            [mib(starts, "Audacious"), "—"],
            per_build(lambda c: ratio(starts, c + " one row", "Audacious", "rss") + " Audacious"))
        for ext, results in plays.items():
            bare = mib(results, "bare playbin")
            row(f"playing {ext} MiB", per_build(lambda c: mib(results, c)) + [mib(results, "Audacious"), bare],
                per_build(lambda c: ratio(results, c, "Audacious", "rss") + " Audacious" +
                          (f", {ratio(results, c, 'bare playbin', 'rss')}" if bare != "—" else "")))
            row(f"playing {ext} CPU %",
                per_build(lambda c: f"{med(r['cpu'] for r in results[c]):.2f}") +
                [f"{med(r['cpu'] for r in results['Audacious']):.2f}" if "Audacious" in results else "—",
                 f"{med(r['cpu'] for r in results['bare playbin']):.2f}" if "bare playbin" in results else "—"],
                per_build(lambda c: ratio(results, c, "Audacious", "cpu") + " Audacious"))
            if any(r["avfilter"] for r in results.get("youyou-music", [])):
                print(f"{'':26}(youyou-music maps FFmpeg's filter library for {ext})")
    if win32 is not None:
        print("\nWindows program under Wine (bench/win32/startup.sh):")
        print("\n".join(l for l in win32.splitlines() if not l.startswith("round ")) or "(no output)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
