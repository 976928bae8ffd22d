#!/usr/bin/env python3
"""Launch to first frame: the real program started with a drawing in an X server of its own,
until it presents the first frame that shows the drawing.

  bench/first_frame.py SKETRA DRAWING OUT.json [RUNS]

Each launch runs in a fresh working folder (no settings but a 1200 x 900 window, no recovery
file) with SKETRA_LAUNCH_TIMES set, so that the program prints, relative to the start of its
start-up, when the command line's file started and ended loading, when the first scene redraw
after it started and ended, and when that frame was presented. The wall time is taken here,
from just before the launch to the moment that line arrives. Only the programs started here
are ended, by their process ids.
"""
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_frames import start_xvfb  # noqa: E402  (its own Xvfb, the display it chose)

sketra, drawing, outpath = (os.path.abspath(a) for a in sys.argv[1:4])
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
TIMEOUT = 600  # seconds a launch may take before it counts as failed

MARKS = re.compile(r"Launch times \(s\): loading_start=(\S+) loading_end=(\S+) "
                   r"redraw_start=(\S+) redraw_end=(\S+) presented=(\S+)")




def launch(display):
    work = tempfile.mkdtemp(prefix="sketra-first-frame-")
    with open(os.path.join(work, "settings.txt"), "w") as f:
        f.write("window.w=1200\nwindow.h=900\n")
    env = dict(os.environ, DISPLAY=display, SKETRA_LAUNCH_TIMES="1")
    out = open(os.path.join(work, "out.txt"), "w")
    t0 = time.monotonic()
    app = subprocess.Popen([sketra, drawing], cwd=work, env=env, stdout=out,
                           stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l) for l in app.stderr] + [lines.put(None)],
                     daemon=True).start()
    result = {"error": "no first frame within %d s" % TIMEOUT}
    try:
        while True:
            left = TIMEOUT - (time.monotonic() - t0)
            try:
                line = lines.get(timeout=max(left, 0.001))
            except queue.Empty:
                break
            if line is None:
                result = {"error": "the program ended before its first frame"}
                break
            m = MARKS.search(line)
            if m:
                wall = time.monotonic() - t0
                ls, le, rs, re_, pr = (float(v) for v in m.groups())
                result = {"wall_s": wall, "loading_start_s": ls, "loading_end_s": le,
                          "redraw_start_s": rs, "redraw_end_s": re_, "presented_s": pr}
                break
    finally:
        app.kill()
        app.wait()
        out.close()
    if "error" not in result:  # whether the first frame also wrote the recovery file
        with open(os.path.join(work, "out.txt")) as f:
            result["autosaved"] = "Autosaved to" in f.read()
    shutil.rmtree(work, ignore_errors=True)
    return result


xvfb, display = start_xvfb()
try:
    results = [launch(display) for _ in range(runs)]
finally:
    xvfb.kill()
    xvfb.wait()
with open(outpath, "w") as f:
    json.dump({"sketra": sketra, "drawing": drawing,
               "drawing_bytes": os.path.getsize(drawing), "runs": results}, f, indent=1)
for r in results:
    print(r)
