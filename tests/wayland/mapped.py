"""The Wayland window is light: with no pad plugged in, nothing of SDL, EGL,
OpenGL or LLVM is in the game's memory (/proc/PID/maps), on the title
screen and during a game. With the test pad (MIRAVOLT_VIRTUAL_PAD) plugged
in SDL is there, and the pad's Up, pressed and released, starts a game:
pads work in the Wayland window as on X11."""

import os
import sys
import tempfile

from tests.harness import game_process
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks
from tests.harness.virtual_pad import Pad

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


def check_test_pad(args):
    with tempfile.TemporaryDirectory(prefix="miravolt-pad") as folder:
        fifo = os.path.join(folder, "pad")
        os.mkfifo(fifo)
        with ws.Sway(ws.FLOATING) as sway, \
                ws.Game(args, sway, extra_env={"MIRAVOLT_VIRTUAL_PAD": fifo}) as game:
            pad = Pad(fifo)
            try:
                title = game.screenshot()
                pad.send("plug", "press up", "release up")
                game.poll("the game started by the pad", lambda shot: shot.rgb != title.rgb)
                heavy = heavy_mapped(game.proc.pid)[0]
                check(any("SDL" in os.path.basename(p) for p in heavy), f"no SDL mapped with the pad plugged: {heavy}")
            finally:
                pad.close()


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("nothing heavy mapped without a pad", lambda: check_nothing_heavy(args)),
                         ("the test pad loads SDL and starts a game", lambda: check_test_pad(args))]))
