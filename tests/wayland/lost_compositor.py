"""When the Wayland compositor goes away under the game (it crashed, or it
ended), the game ends at once with status 1 and one line on stderr,
"miravolt: lost the display: ...", on the title screen and during a game;
as on X11, never status 0 as if the player had closed the window."""

import signal
import sys

from tests.harness import game_process
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks

WITHIN = 2.0  # seconds from the compositor's end to the game's
WANT = "miravolt: lost the display: the connection to the Wayland compositor wayland-1 broke"

CASES = [
    # (what, during a game, how sway ends)
    ("compositor killed on the title screen", False, signal.SIGKILL),
    ("compositor killed during a game", True, signal.SIGKILL),
    ("compositor ended during a game", True, signal.SIGTERM),
]


def ends_on_loss(args, during_game, sig):
    def run():
        with ws.Sway() as sway, ws.Game(args, sway, leak_check=False) as game:
            if during_game:
                game.start_playing()
            sway.proc.send_signal(sig)
            status = game.wait_exit(within=WITHIN)
            lines = game_process.own_stderr(game.stderr_text(), args.miravolt)
            check(status == 1 and len(lines) == 1 and lines[0].startswith(WANT),
                  f"status {status}, not 1, or stderr not the one line '{WANT}...': {lines}")
    return run


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([(what, ends_on_loss(args, during, sig)) for what, during, sig in CASES]))
