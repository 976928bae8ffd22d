#!/usr/bin/env python3
"""Frames of the real window: launch, zoom and pan, timed in the running program.

  bench/window_frames.py SKETRA FRAME_LOG_SO OUT.json DRAWING [DRAWING...]

Each drawing is opened by one launch of SKETRA, one launch at a time, in an Xvfb of its own
(a 1200 x 900 window, a fresh working folder with no settings but the window size), with
FRAME_LOG_SO (built from bench/frame_log.c) preloaded: it logs every presented frame from
its first event to the end of its flip. xdotool then drives, at the view the drawing opens
at (it fits the drawing):

  present   pointer moves of one pixel: frames that only copy the scene, draw the overlays
            and present; the baseline of the pans, measured in the same run
  home      Home (Zoom To Extents): a redraw at fit
  wheel     wheel steps at the middle of the window, in and back out
  arrow     the Up arrow held for WINDOW_FRAMES_ARROW frames, then Down as long
  drag      the middle button held and moved 10 pixels right and 6 down, step by step,
            then back

A pan at fit first uncovers the empty margin beyond the drawing, which costs little; the
figures of a pan are those of the way back ("arrow", "drag"), whose strips run over the
drawing, and the way out is given beside them ("arrow_out", "drag_out"). A frame that only
presents begins at its event, and so includes waking from the idle wait; a frame while an
arrow is held begins at the end of the previous one.

and the figures are read from the log: every one is a frame of the real program. The launch
itself gives the time to the first flip, to the first frame that shows the drawing and the
load (the program's own report with SKETRA_LAUNCH_TIMES). Only the processes started here are
ended, by their process ids.

Environment: WINDOW_FRAMES_REPEAT (wheel steps in each direction, Home presses; default 3),
WINDOW_FRAMES_PRESENT (pointer moves; default 20), WINDOW_FRAMES_ARROW (frames a held arrow
is timed; default 20), WINDOW_FRAMES_DRAG (drag steps each way; default 20),
WINDOW_FRAMES_ONLY_LAUNCH=1 (the launch figures alone).
"""
import json
import os
import queue
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

LAUNCH = re.compile(r"Launch times \(s\): loading_start=(\S+) loading_end=(\S+) "
                    r"redraw_start=(\S+) redraw_end=(\S+) presented=(\S+)")
WIDTH, HEIGHT = 1200, 900
FRAME_TIMEOUT = 900  # seconds one frame may take (a redraw of a million items is slow)


# --- The log -----------------------------------------------------------------------------

class Frame:
    """One presented frame of the log."""

    def __init__(self, begin, flip_start, flip_end, how, count, kinds):
        self.begin, self.flip_start, self.flip_end = begin, flip_start, flip_end
        self.how, self.count, self.kinds = how, count, kinds

    @property
    def ms(self):
        return (self.flip_end - self.begin) * 1000

    def took(self, prefix):
        """Whether the frame took an event whose token starts with `prefix`."""
        return any(k.startswith(prefix) for k in self.kinds)

    def __repr__(self):
        return "Frame(%s, %.2f ms, %s)" % (self.how, self.ms, self.kinds)


def parse_log(text):
    """The start time and the frames of a log, in order. A line cut short by a program that
    is still writing it is left for the next reading; any other malformed line is an error."""
    start, frames = None, []
    lines = text.split("\n")
    if not text.endswith("\n"):
        lines = lines[:-1]  # the last line is not complete yet
    for number, line in enumerate(lines, 1):
        if not line:
            continue
        f = line.split(" ")
        if f[0] == "start" and len(f) == 2:
            start = float(f[1])
        elif f[0] == "flip" and len(f) == 7 and f[4] in ("launch", "event", "previous", "idle"):
            kinds = {}
            if f[6] != "-":
                for token in f[6].split(","):
                    name, _, n = token.partition("*")
                    kinds[name] = int(n)
            frames.append(Frame(float(f[1]), float(f[2]), float(f[3]), f[4], int(f[5]), kinds))
        else:
            raise ValueError("frame log line %d: %r" % (number, line))
    return start, frames


def frames_between(frames, after, until=None):
    """The frames whose flips ended after `after` (and by `until`)."""
    return [f for f in frames if f.flip_end > after and (until is None or f.flip_end <= until)]


def first_taking(frames, prefix):
    """The first frame that took an event starting with `prefix`, or None."""
    return next((f for f in frames if f.took(prefix)), None)


def median_ms(frames):
    return statistics.median(f.ms for f in frames) if frames else None


def launch_figures(t0, start, frames, marks):
    """Launch figures in seconds from `t0`, the moment before the program was started:
    `marks` are the program's own (loading_start, loading_end, redraw_start, redraw_end,
    presented) relative to its start-up, `presented_wall` when that line arrived."""
    first = frames[0]
    load = marks["loading_end"] - marks["loading_start"]
    out = {
        "library_loaded_s": start - t0,
        "first_flip_s": first.flip_end - t0,
        "load_s": load,
        "drawing_shown_s": marks["presented_wall"] - t0,
        "first_redraw_s": marks["redraw_end"] - marks["redraw_start"],
    }
    out["first_flip_over_load"] = out["first_flip_s"] / load if load > 0 else None
    # Whether the first picture came before the load was over: the start-up's clock starts
    # after the library was loaded, so the load's end is at least this late.
    out["first_flip_before_load_end"] = first.flip_end < start + marks["loading_end"]
    return out


# --- Driving the program -----------------------------------------------------------------

class Run:
    def __init__(self, sketra, preload, drawing):
        self.work = tempfile.mkdtemp(prefix="sketra-window-frames-")
        with open(os.path.join(self.work, "settings.txt"), "w") as f:
            f.write("window.w=%d\nwindow.h=%d\n" % (WIDTH, HEIGHT))
        self.log = os.path.join(self.work, "frames.log")
        self.xvfb, self.display = start_xvfb()
        env = dict(os.environ, DISPLAY=self.display, SKETRA_LAUNCH_TIMES="1",
                   SKETRA_FRAME_LOG=self.log, LD_PRELOAD=preload)
        self.out = open(os.path.join(self.work, "out.txt"), "w")
        self.lines = queue.Queue()
        self.t0 = time.monotonic()
        self.app = subprocess.Popen([sketra, drawing], cwd=self.work, env=env, stdout=self.out,
                                    stderr=subprocess.PIPE, text=True)
        threading.Thread(target=self._read_err, daemon=True).start()
        self.seen = 0  # frames already handed out

    def _read_err(self):
        for line in self.app.stderr:
            self.lines.put((time.monotonic(), line))
        self.lines.put((time.monotonic(), None))

    def close(self):
        if self.app.poll() is None:
            self.app.kill()
        self.app.wait()
        self.out.close()
        self.xvfb.kill()
        self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def frames(self):
        with open(self.log) as f:
            return parse_log(f.read())

    def wait_frames(self, n, after, timeout=FRAME_TIMEOUT):
        """Waits until `n` frames have flipped after `after`; returns them."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.app.poll() is not None:
                raise SystemExit("the program ended: see %s" % self.work)
            got = frames_between(self.frames()[1], after)
            if len(got) >= n:
                return got
            time.sleep(0.002)
        raise SystemExit("no frame within %d s" % timeout)

    def wait_quiet(self, seconds=1.0):
        """Waits until no frame has flipped for `seconds` (the settle redraw after a pan and
        any autosave are over)."""
        while True:
            frames = self.frames()[1]
            last = frames[-1].flip_end if frames else 0
            if time.monotonic() - last >= seconds:
                return
            time.sleep(0.05)

    def wait_launch(self):
        while True:
            at, line = self.lines.get(timeout=FRAME_TIMEOUT)
            if line is None:
                raise SystemExit("the program ended before its first frame: see %s" % self.work)
            m = LAUNCH.search(line)
            if m:
                v = [float(x) for x in m.groups()]
                return dict(zip(("loading_start", "loading_end", "redraw_start", "redraw_end",
                                 "presented"), v), presented_wall=at)

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], check=True, env=dict(os.environ, DISPLAY=self.display))

    def act(self, kind, *args):
        """One xdotool action; its frame is the first to flip after it that took an event of
        `kind` (a second repaint that some events ask for is a frame of its own)."""
        before = time.monotonic()
        self.xdo(*args)
        end = time.monotonic() + FRAME_TIMEOUT
        while time.monotonic() < end:
            frame = first_taking(self.wait_frames(1, before), kind)
            if frame:
                return frame
            time.sleep(0.002)
        raise SystemExit("no frame took %s within %d s" % (kind, FRAME_TIMEOUT))


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        display = f.readline().strip()
    if not display:
        xvfb.kill()
        raise SystemExit("no Xvfb display")
    return xvfb, ":" + display


def peak_memory_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return None


def measure(sketra, preload, drawing):
    repeat = int(os.environ.get("WINDOW_FRAMES_REPEAT", 3))
    moves = int(os.environ.get("WINDOW_FRAMES_PRESENT", 20))
    arrow = int(os.environ.get("WINDOW_FRAMES_ARROW", 20))
    drag = int(os.environ.get("WINDOW_FRAMES_DRAG", 20))
    run = Run(sketra, preload, drawing)
    try:
        marks = run.wait_launch()
        run.wait_quiet()
        start, frames = run.frames()
        result = {"drawing": drawing, "launch": launch_figures(run.t0, start, frames, marks)}
        if os.environ.get("WINDOW_FRAMES_ONLY_LAUNCH") == "1":
            return result
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "."],
                                check=True, capture_output=True, text=True,
                                env=dict(os.environ, DISPLAY=run.display)).stdout.split()[0]
        run.xdo("windowfocus", "--sync", window)
        cx, cy = WIDTH // 2, HEIGHT // 2
        run.xdo("mousemove", "--window", window, str(cx), str(cy))
        run.wait_quiet()

        def present():
            got = []
            for i in range(moves):
                got.append(run.act("mv", "mousemove_relative", "--", "1" if i % 2 == 0 else "-1",
                                   "0"))
            run.wait_quiet()
            return [f for f in got if f.how == "event"]  # not those that waited for another

        baseline = present()
        homes = []
        for _ in range(repeat):
            f = run.act("kd", "key", "Home")
            homes.append(f)
            run.wait_quiet()
        wheel = []
        for _ in range(repeat):
            for button in ("4", "5"):  # in, then back out to the fit
                wheel.append(run.act("wh", "click", button))
                run.wait_quiet()

        def hold(key):
            before = time.monotonic()
            run.xdo("keydown", key)
            got = run.wait_frames(arrow + 1, before)
            run.xdo("keyup", key)
            run.wait_quiet()
            return got[1:arrow + 1]  # the frames that pan while the key is held

        arrows_out = hold("Up")
        arrows = hold("Down")  # back over what the way out left behind: the drawing
        run.act("bd", "mousedown", "2")  # its own frame, before the first move
        drags_out = [run.act("mv", "mousemove_relative", "--", "10", "6") for _ in range(drag)]
        drags = [run.act("mv", "mousemove_relative", "--", "-10", "-6") for _ in range(drag)]
        run.xdo("mouseup", "2")
        run.wait_quiet()
        baseline += present()
        result["peak_memory_mb"] = peak_memory_mb(run.app.pid)

        def summary(frames, check=None):
            bad = [f for f in frames if check and not check(f)]
            if bad:
                raise SystemExit("unexpected frames %s: see %s" % (bad, run.work))
            return {"median_ms": median_ms(frames), "ms": [round(f.ms, 2) for f in frames]}

        result["present"] = summary(baseline)
        result["home"] = summary(homes, lambda f: f.took("kd"))
        result["wheel"] = summary(wheel, lambda f: f.took("wh"))
        result["arrow"] = summary(arrows)
        result["arrow_out"] = summary(arrows_out)
        result["drag"] = summary(drags, lambda f: f.took("mv"))
        result["drag_out"] = summary(drags_out, lambda f: f.took("mv"))
        for key in ("arrow", "drag"):
            result[key]["over_present_ms"] = result[key]["median_ms"] - result["present"]["median_ms"]
        return result
    finally:
        run.close()


def main():
    sketra, preload, outpath = (os.path.abspath(a) for a in sys.argv[1:4])
    results = []
    for drawing in sys.argv[4:]:  # one launch at a time: a million items take gigabytes
        results.append(measure(sketra, preload, os.path.abspath(drawing)))
        print(json.dumps(results[-1]), flush=True)
    with open(outpath, "w") as f:
        json.dump({"sketra": sketra, "runs": results}, f, indent=1)


if __name__ == "__main__":
    main()
