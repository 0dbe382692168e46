"""Replays in the window: a whole game played with --record FILE, with key
presses all through it, leaves one token in FILE at its TIME OVER; the
headless driver's `replay TOKEN` ends in the very picture the window showed
then, and so does the page opened with #replay=TOKEN; `--replay TOKEN` plays the game back in the window, at the game's
pace, to that picture again; a key then goes back to the title and Up
starts a game of one's own."""

import os
import random
import sys
import tempfile
import time

from tests.harness import game_view as view, replays, x_session
from tests.harness.checks import check, run_checks, Failure
from tests.harness.game_process import arguments

GAME = 1017 * view.TICK  # seconds from the Up release to TIME OVER


class WithOptions(x_session.Session):
    """The game started with these options; how the program names the file
    of --record, and how long it takes to close."""
    CLOSE_WITHIN = 2

    def __init__(self, args, options):
        super().__init__(args)
        self.options = options

    def command(self):
        return [self.args.miravolt, *self.options]

    @staticmethod
    def file_name(path):
        return path


def same_picture(s, shot, want, what):
    count, first = shot.game.differing(want)
    if count:
        raise Failure(f"{what}: {count} pixels differ, first {first} (screenshot {s.save(shot, what)})")


def record(args, folder, found, session=WithOptions):
    path = os.path.join(folder, "games.txt")
    with session(args, ["--record", session.file_name(path)]) as s:
        s.key("Up")
        start = time.monotonic()
        rng = random.Random(29)
        # Shots of every length, with a pause between, until the game is over.
        while time.monotonic() - start < GAME - 1:
            s.key_down("Down")
            time.sleep(rng.uniform(0.05, 0.5))
            s.key_up("Down")
            time.sleep(rng.uniform(0.05, 0.6))
        s.poll("a token in the file", lambda _: os.path.exists(path) and os.path.getsize(path) > 0, within=10,
               take=lambda: None)
        time.sleep(0.3)  # the picture of TIME OVER stays as it is
        found["window"] = s.game_picture()
        s.close_cleanly(within=session.CLOSE_WITHIN)
    with open(path, "rb") as f:
        text = f.read().decode()
    check(text.endswith("\n") and text.count("\n") == 1, f"the file holds not one line: {text!r}")
    token = text.strip()
    print(f"  token of {len(token)} characters")
    check(len(token) < 2000, f"a token of {len(token)} characters")
    found["token"] = token


def driver_ends_alike(args, found):
    check("token" in found, "no token was recorded")
    found["end"] = replays.driver_end(args, found["token"])
    count, first = found["window"].game.differing(found["end"])
    check(count == 0, f"the driver's end differs from the window's TIME OVER in {count} pixels, first {first}")


def page_ends_alike(args, found):
    check("end" in found, "no end picture to compare with")
    replays.page_ends_alike(args, found["token"], found["end"], GAME)


def window_plays_it_back(args, found, session=WithOptions):
    check("end" in found, "no end picture to compare with")
    with session(args, ["--replay", found["token"]]) as s:
        start = time.monotonic()  # the window shows once the replay has begun
        # At the game's own pace: not over after half a game, over after one.
        time.sleep(GAME / 2)
        check(s.game_picture().game.differing(found["end"])[0] > 0, "the replay ended within half a game")
        shot = s.poll("the replay's end", lambda sh: sh.game.differing(found["end"])[0] == 0, within=GAME)
        took = time.monotonic() - start
        check(GAME - 3 < took < GAME + 5, f"the replay took {took:.1f} s, not about {GAME:.1f}")
        same_picture(s, shot, found["end"], "replay end")
        # A key goes back to the title; Up released starts one's own game.
        title, status = replays.driver_title(args), view.StatusLines(args)
        s.key_down("Up")
        s.poll("the title", lambda sh: sh.game.differing(title)[0] == 0, within=3)
        s.key_up("Up")
        s.poll("one's own game", lambda sh: status.reading(sh.game) is not None, within=3)
        s.close_cleanly(within=session.CLOSE_WITHIN)


if __name__ == "__main__":
    args = arguments(__doc__)
    found = {}
    with tempfile.TemporaryDirectory() as folder:
        sys.exit(run_checks([("a game recorded", lambda: record(args, folder, found)),
                             ("the driver's replay ends alike", lambda: driver_ends_alike(args, found)),
                             ("the page's replay ends alike", lambda: page_ends_alike(args, found)),
                             ("the window plays it back", lambda: window_plays_it_back(args, found))]))
