#!/usr/bin/env python3
"""The reading of the frame log that bench/frame_log.c writes under the real program, and
the figures bench/window_frames.py takes from it; with the program and the preload given,
also the log of the running program.

  window_frames_test.py REPOSITORY [SKETRA FRAME_LOG_SO]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(sys.argv.pop(1) if len(sys.argv) > 1 else ".", "bench"))
import window_frames as wf  # noqa: E402

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 2 else None
PRELOAD = sys.argv.pop(1) if len(sys.argv) > 1 else None

LOG = """start 100.000000
flip 100.000000 100.300000 100.310000 launch 0 -
flip 101.000000 101.020000 101.025000 event 3 mv*2,kd78*1
flip 101.025000 101.040000 101.045000 previous 0 -
flip 102.000000 102.100000 102.400000 idle 0 -
flip 103.000000 103.003000 103.004000 event 1 wh1*1
flip 104.0"""


class ParseLog(unittest.TestCase):
    def test_reads_start_frames_and_event_counts(self):
        start, frames = wf.parse_log(LOG)
        self.assertEqual(start, 100.0)
        # The last line is still being written: it is not a frame yet.
        self.assertEqual([f.how for f in frames], ["launch", "event", "previous", "idle", "event"])
        self.assertEqual(frames[1].kinds, {"mv": 2, "kd78": 1})
        self.assertEqual(frames[1].count, 3)
        self.assertEqual(frames[0].kinds, {})
        # A frame lasts from its beginning to the end of its flip, not from the flip's start.
        self.assertAlmostEqual(frames[1].ms, 25.0, places=6)
        self.assertAlmostEqual(frames[3].ms, 400.0, places=6)

    def test_malformed_complete_lines_are_errors(self):
        for line in ("flip 1 2 3 sometime 0 -", "flip 1 2 3 event", "frame 1", "start"):
            with self.subTest(line=line), self.assertRaises(ValueError):
                wf.parse_log("start 1.0\n" + line + "\n")

    def test_selects_frames_by_time_and_event(self):
        _, frames = wf.parse_log(LOG)
        later = wf.frames_between(frames, 101.03)
        self.assertEqual([f.how for f in later], ["previous", "idle", "event"])
        self.assertEqual(len(wf.frames_between(frames, 101.0, 101.045)), 2)
        self.assertIs(wf.first_taking(frames, "wh"), frames[4])
        self.assertIs(wf.first_taking(frames, "kd"), frames[1])
        self.assertIsNone(wf.first_taking(frames, "bd"))
        self.assertAlmostEqual(wf.median_ms(frames[1:3]), 22.5, places=6)
        self.assertIsNone(wf.median_ms([]))


class LaunchFigures(unittest.TestCase):
    def marks(self, loading_end):
        return {"loading_start": 0.1, "loading_end": loading_end, "redraw_start": 0.5,
                "redraw_end": 0.6, "presented": 0.62, "presented_wall": 100.7}

    def test_first_flip_against_the_load(self):
        start, frames = wf.parse_log(LOG)
        # Launched at 99.99: the first flip at 0.32 s, a load of 0.4 s still running then.
        got = wf.launch_figures(99.99, start, frames, self.marks(0.5))
        self.assertAlmostEqual(got["first_flip_s"], 0.32, places=6)
        self.assertAlmostEqual(got["load_s"], 0.4, places=6)
        self.assertAlmostEqual(got["first_flip_over_load"], 0.8, places=6)
        self.assertAlmostEqual(got["drawing_shown_s"], 0.71, places=6)
        self.assertTrue(got["first_flip_before_load_end"])
        # A load over at 0.2 s after start-up ended before that flip.
        got = wf.launch_figures(99.99, start, frames, self.marks(0.2))
        self.assertFalse(got["first_flip_before_load_end"])
        self.assertAlmostEqual(got["first_flip_over_load"], 3.2, places=6)


@unittest.skipUnless(PROGRAM and PRELOAD, "needs the program and the preload")
class RunningProgram(unittest.TestCase):
    """The log of the real program: every input a frame takes is named in it, however the
    program reads its queue."""

    def test_frames_name_the_pointer_move_the_key_and_the_wheel(self):
        wf.FRAME_TIMEOUT = 30  # a frame of this small drawing takes milliseconds
        folder = tempfile.mkdtemp(prefix="sketra-frame-log-test-")
        drawing = os.path.join(folder, "two.skt")
        with open(drawing, "w") as f:
            f.write("!+item\n\tlayer=1\n\t!+line\n\t\twidth=0.01\n\t\t!+points\n"
                    "\t\t\t0,0,0\n\t\t\t2,1,0\n\t\t!-points\n\t!-line\n!-item\n")
        run = wf.Run(os.path.abspath(PROGRAM), os.path.abspath(PRELOAD), drawing)
        try:
            run.wait_launch()
            run.wait_quiet(0.3)
            window = subprocess.run(
                ["xdotool", "search", "--sync", "--onlyvisible", "--name", "."], check=True,
                capture_output=True, text=True, env=dict(os.environ, DISPLAY=run.display),
            ).stdout.split()[0]
            run.xdo("mousemove", "--window", window, "300", "300")
            run.wait_quiet(0.3)
            moved = run.act("mv", "mousemove_relative", "--", "1", "0")
            self.assertEqual(moved.how, "event")
            self.assertTrue(run.act("kd", "key", "Home").took("kd"))
            self.assertTrue(run.act("wh", "click", "4").took("wh"))
        finally:
            run.close()
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
