#!/usr/bin/env python3
"""youyou-music against the size of its stored playlist: start-up time and
idle memory with 0, 1,000, 10,000 and 50,000 rows, and the time one delete
takes from the click to the replaced settings file, next to the floor of
such a replacement: the same number of bytes written to a fresh file,
flushed, renamed over the old one and the folder flushed.

Run through bench/qt/scaling.sh (virtual display, built programs). Sizes
are measured in interleaved rounds, the order rotating from round to round.
"""
import argparse
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

OPTIONS = ("[配置]\r\n透明度=240\r\n背景颜色=16764671\r\n文本颜色=12632256\r\n标签颜色=16711824\r\n"
           "音量=100\r\n播放模式=4\r\n")


def settings_folder(work, rows):
    config = work / f"config-{rows}"
    folder = config / "柚柚音乐"
    folder.mkdir(parents=True, exist_ok=True)
    lines = [OPTIONS, f"cici={rows + 1}\r\n[列表]\r\n"]
    lines += [f"{i}=/home/user/音乐/专辑 {i // 12}/第{i}首 歌曲名称.mp3\r\n" for i in range(1, rows + 1)]
    data = "".join(lines).encode("gb18030")
    return config, folder / "播放列表.ylz", data


class Pointer:
    """Presses and releases mouse buttons through the XTEST extension on a
    connection opened beforehand, so the moment the click leaves for the X
    server is known to the microsecond."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("no X display")

    def click(self, button):
        """Returns perf_counter() at the moment the click was sent."""
        self.xtst.XTestFakeButtonEvent(self.display, button, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, button, 0, 0)
        sent = time.perf_counter()
        self.x11.XSync(self.display, 0)
        return sent


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20).stdout


def measure_start(probe, player, env):
    out = subprocess.run([probe, "240", "400", player], env=env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(out.stderr.strip())
    ms, kb = out.stdout.split()[:2]  # the probe prints the peak too
    return float(ms), int(kb)


def measure_delete(pointer, player, env, file, data):
    """Starts the player on a fresh copy of the file, right-clicks the first
    row and returns the ms from the click's delivery to the new file."""
    file.write_bytes(data)
    proc = subprocess.Popen([player], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ids = []
        for _ in range(400):
            ids = xdotool("search", "--onlyvisible", "--pid", str(proc.pid)).split()
            if ids:
                break
            time.sleep(0.05)
        if not ids:
            raise RuntimeError("no window")
        geo = dict(line.strip().split(": ", 1) for line in xdotool("getwindowgeometry", ids[0]).splitlines()[1:])
        x, y = (int(v) for v in geo["Position"].split()[0].split(","))
        xdotool("mousemove", str(x + 40), str(y + 120))
        time.sleep(1.0)  # the start has settled
        before = os.stat(file).st_ino
        clicked = pointer.click(3)
        while True:
            try:
                if os.stat(file).st_ino != before:
                    return (time.perf_counter() - clicked) * 1000
            except FileNotFoundError:
                pass
            if time.perf_counter() - clicked > 10:
                raise RuntimeError("the file was not replaced")
            time.sleep(0.0002)
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def rewrite_floor(folder, size):
    data = os.urandom(size)
    target = folder / "floor.bin"
    start = time.perf_counter()
    temp = folder / "floor.bin.new"
    fd = os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.write(fd, data)
    os.fsync(fd)
    os.close(fd)
    os.rename(temp, target)
    dfd = os.open(folder, os.O_RDONLY)
    os.fsync(dfd)
    os.close(dfd)
    return (time.perf_counter() - start) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--player", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--delete-rounds", type=int, default=3)
    ap.add_argument("--sizes", default="0,1000,10000,50000")
    ap.add_argument("--baseline", help="another build of youyou-music, measured the same way in the same rounds")
    args = ap.parse_args()
    work = Path(args.work)
    sizes = [int(s) for s in args.sizes.split(",")]
    home = work / "home"
    (home / "Desktop").mkdir(parents=True, exist_ok=True)
    cases = {}
    for rows in sizes:
        config, file, data = settings_folder(work, rows)
        file.write_bytes(data)
        cases[rows] = (dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(config)), file, data)

    players = {"this build": args.player}
    if args.baseline:
        players["baseline"] = args.baseline
    runs = [(name, rows) for rows in sizes for name in players]

    starts = {run: [] for run in runs}
    for name, rows in runs:
        measure_start(args.probe, players[name], cases[rows][0])  # warms the file cache
    for r in range(args.rounds):
        for name, rows in runs[r % len(runs):] + runs[:r % len(runs)]:
            starts[(name, rows)].append(measure_start(args.probe, players[name], cases[rows][0]))

    pointer = Pointer()
    deleting = [run for run in runs if run[1] > 0]
    deletes = {run: [] for run in deleting}
    floors = {run: [] for run in deleting}
    for r in range(args.delete_rounds):
        for name, rows in deleting[r % len(deleting):] + deleting[:r % len(deleting)]:
            env, file, data = cases[rows]
            deletes[(name, rows)].append(measure_delete(pointer, players[name], env, file, data))
            floors[(name, rows)].append(rewrite_floor(file.parent, len(data)))

    med = statistics.median
    print(f"load: {open('/proc/loadavg').read().split()[:3]} on {os.cpu_count()} cores; "
          f"start rounds {args.rounds}, delete rounds {args.delete_rounds}")
    print(f"{'build':>12}{'rows':>8}{'file kB':>9}{'start ms':>10}{'min ms':>8}{'VmRSS kB':>10}"
          f"{'delete ms':>11}{'floor ms':>10}{'delete/floor':>14}")
    for name, rows in runs:
        ms = [m for m, _ in starts[(name, rows)]]
        kb = med(k for _, k in starts[(name, rows)])
        size = len(cases[rows][2]) // 1024
        line = f"{name:>12}{rows:8d}{size:9d}{med(ms):10.1f}{min(ms):8.1f}{kb:10.0f}"
        if (name, rows) in deletes:
            d, f = med(deletes[(name, rows)]), med(floors[(name, rows)])
            line += f"{d:11.1f}{f:10.1f}{d / f:14.2f}"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
