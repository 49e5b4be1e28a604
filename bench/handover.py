#!/usr/bin/env python3
"""Times later starts handing files to the running player.

usage: handover.py SETTINGS FIRST_KEY ROUNDS -- COMMAND... {}

Each round runs COMMAND (with {} replaced by the round's number) while the
running player holds the desktop session, and measures from starting it to
(1) the row for its file standing in the settings file under the next key:
the handler that adds the row writes the file as it ends, and the list
paints the row right after, so this is when the row shows; and (2) the
later start having ended. Prints one line per round and the medians.
"""
import statistics
import subprocess
import sys
import time

settings, first_key, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
command = sys.argv[sys.argv.index("--") + 1:]


def stored(key):
    try:
        with open(settings, "rb") as f:
            return b"\r\n%d=" % key in f.read()
    except OSError:
        return False


rows, exits = [], []
for i in range(rounds):
    key = first_key + i
    start = time.monotonic()
    p = subprocess.Popen([a.replace("{}", str(i)) for a in command], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    row = ended = None
    while row is None or ended is None:
        now = time.monotonic()
        if ended is None and p.poll() is not None:
            ended = (now - start) * 1000
            if p.returncode != 0:
                sys.exit(f"round {i}: the later start ended with {p.returncode}")
        if row is None and stored(key):
            row = (now - start) * 1000
        if now - start > 60:
            p.kill()
            sys.exit(f"round {i}: no row {key} after 60 s")
        time.sleep(0.001)
    rows.append(row)
    exits.append(ended)
    print(f"round {i + 1:2}: row shown after {row:7.1f} ms, later start ended after {ended:7.1f} ms", flush=True)
    time.sleep(1.0)  # the player opens the file it was given: let it settle
print(f"median of {rounds}: row shown after {statistics.median(rows):.1f} ms, "
      f"later start ended after {statistics.median(exits):.1f} ms")
