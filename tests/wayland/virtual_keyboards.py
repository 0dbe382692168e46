"""Keys from new virtual keyboards, quickly: each wtype run is a new
keyboard with a keymap of its own, whose first key follows it at once. 20
runs of keys 50 ms apart, with no pause before the first, leave the game
running, and the keys still reach it: releasing Up afterwards starts a game."""

import sys

from tests.harness import game_process
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks

RUNS = 20
# Everything but Up, whose release would start the game before the end.
KEYS = ["-P", "Down", "-p", "Down", "-k", "Left", "-k", "Right", "-k", "a", "-k", "space", "-k", "Return"]


def check_rapid_keyboards(args):
    with ws.Sway(ws.FLOATING) as sway, ws.Game(args, sway) as game:
        title = game.screenshot()
        for run in range(RUNS):
            sway.run(["wtype", "-d", "50", *KEYS])
            game.assert_alive()
        check(game.screenshot().rgb == title.rgb, "keys other than Up changed the title screen")
        game.start_playing()


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([(f"{RUNS} runs of keys from new virtual keyboards", lambda: check_rapid_keyboards(args))]))
