"""What the game's picture holds, as a test reads it: its size, colours,
sprites and places, the pockets' motion, the status line, and the headless
driver's reference frames to compare a screen with."""

import math
import os
import subprocess
import tempfile

from tests.harness.checks import check
from tests.harness.pictures import Picture, read_png, same_region, sprite

FORM_W, FORM_H = 94, 72

COLOURS = [(255, 66, 255), (255, 66, 66), (0, 255, 0)]  # index 0 magenta, 1 red, 2 green

TICK = 0.06  # seconds of game time per tick, and the window's real period

POCKET_ROWS = [20, 35, 50]  # the top edge of pocket k's row
LANE = (1, 60)  # where a ball waits

# The sprite pictures of the game's design, X for the sprite's colour.
POCKET_ROWS_PICTURE = ["..........", "..........", "XX......XX", "XXXXXXXXXX", "XX.X.XX.XX",
                       "XX.X..X.XX", "XX.X.X..XX", "XX.X.XX.XX", ".XXXXXXXX.", "..XXXXXX.."]
BALL_ROWS_PICTURE = ["..XXXXXX..", ".XXXXXXXX."] + ["XXXXXXXXXX"] * 6 + [".XXXXXXXX.", "..XXXXXX.."]

POCKETS = [sprite(POCKET_ROWS_PICTURE, c) for c in COLOURS]
BALLS = [sprite(BALL_ROWS_PICTURE, c) for c in COLOURS]



def zoom_rule(width, height):
    """The largest whole zoom at which 94 x 72 fits half the display, at least 1."""
    return max(1, min(width // (2 * FORM_W), height // (2 * FORM_H)))


def game_pixels(shot, z):
    """The 94 x 72 game picture read back from a window zoomed z times,
    one sample from the middle of each block."""
    check((shot.width, shot.height) == (FORM_W * z, FORM_H * z),
          f"screenshot is {shot.width}x{shot.height}, not {FORM_W * z}x{FORM_H * z}")
    out = bytearray()
    for y in range(FORM_H):
        for x in range(FORM_W):
            out += bytes(shot.at(x * z + z // 2, y * z + z // 2))
    return Picture(FORM_W, FORM_H, out)


def pocket_after(x, step, ticks):
    """Where a pocket at x with this step is after some ticks: one pixel a
    tick, turning once it is past 15 or 84."""
    for _ in range(ticks):
        if x < 15:
            step = abs(step)
        if x > 84:
            step = -abs(step)
        x += step
    return x, step


def headless_frames(args, script, names):
    """Runs the headless driver on `script` (its `frame` lines naming files
    in `names` inside {dir}) and returns those frames as Pictures."""
    with tempfile.TemporaryDirectory() as tmp:
        text = script.replace("{dir}", tmp)
        done = subprocess.run([args.headless], input=text.encode(), capture_output=True, timeout=60)
        check(done.returncode == 0, f"miravolt-headless failed: {done.stderr.decode(errors='replace')}")
        return [read_png(os.path.join(tmp, n)) for n in names]


# The status line's box: right of the guide line, from its top row to the
# bottom edge. No sprite passes there while no ball is in flight.
STATUS_BOX = (13, 62, FORM_W, FORM_H)


class StatusLines:
    """The status line as the headless driver draws it in the first seconds
    of a game with score 0, for each clock reading from 61 down to LOWEST."""

    LOWEST = 40

    def __init__(self, args):
        # The first tick that shows each reading, counted as the game counts.
        first_tick, clock, tick = {}, 61.0, 1
        while math.floor(clock) >= self.LOWEST:
            first_tick.setdefault(math.floor(clock), tick)
            clock -= TICK
            tick += 1
        lines = ["random 0.5 0 0.5 0.99", "load", "up 38"]
        done = 0
        for reading, tick in first_tick.items():
            lines += [f"tick {tick - done}", f"frame {{dir}}/{reading}.png"]
            done = tick
        names = [f"{reading}.png" for reading in first_tick]
        self.frames = dict(zip(first_tick, headless_frames(args, "\n".join(lines) + "\n", names)))

    def reading(self, game):
        """The clock the window's status line shows, or None if it is none of them."""
        for clock, frame in self.frames.items():
            if same_region(game, frame, *STATUS_BOX):
                return clock
        return None
