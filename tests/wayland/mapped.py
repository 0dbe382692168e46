"""The Wayland window is light: with no pad plugged in, nothing of SDL, EGL,
OpenGL or LLVM is in the game's memory (/proc/PID/maps), on the title
screen and during a game."""

import os
import sys

from tests.harness import game_process
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks

HEAVY = ("SDL", "EGL", "libGL", "LLVM")


def heavy_mapped(pid):
    with open(f"/proc/{pid}/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/" in line}
    return sorted(p for p in paths if any(n in os.path.basename(p) for n in HEAVY)), len(paths)


def check_nothing_heavy(args):
    with ws.Sway(ws.FLOATING) as sway, ws.Game(args, sway) as game:
        for when in ("on the title screen", "during a game"):
            if when == "during a game":
                game.start_playing()
            heavy, count = heavy_mapped(game.proc.pid)
            check(not heavy, f"mapped {when} with no pad: {heavy}")
            print(f"  {when}: {count} files mapped, none of SDL, EGL, GL or LLVM")


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("nothing heavy mapped without a pad", lambda: check_nothing_heavy(args))]))
