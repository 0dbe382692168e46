"""Thousands of other keys in about a second change nothing: the clock runs
on, and afterwards the game still answers Up at once."""

import random
import sys
import time

from tests.harness import pictures, game_view as view, x_session
from tests.harness.checks import check
from tests.window import play

# Letters, digits and every other key a player might lean on, Escape and
# Return included: none of them is Up or Down.
OTHER_KEYS = (list("abcdefghijklmnopqrstuvwxyz0123456789")
              + ["space", "Left", "Right", "Return", "Escape", "Tab", "BackSpace", "Home", "End", "F1"])
PRESSES = 2500  # each a press and a release: 5000 key events


def check_storm(s, status):
    s.key("Up")
    # Let the clock come down to 59 first, so a restart during the storm would show.
    s.poll("status line at 59", lambda sh: status.reading(sh.game) == 59, within=4)
    pick = random.Random(1)
    keys = [pick.choice(OTHER_KEYS) for _ in range(PRESSES)]
    start = time.monotonic()
    s.xdotool("key", "--delay", "0", *keys, timeout=40)
    took = time.monotonic() - start

    after = s.game_picture()
    reading = status.reading(after.game)
    print(f"  {PRESSES} presses and releases in {took:.2f} s; the clock then read {reading}")
    check(reading is not None and reading <= 59,
          f"status line after the storm reads {reading} (None: none of 61 to {view.StatusLines.LOWEST}), "
          f"not the clock running on from 59 "
          f"({s.save(after, 'after storm')})")
    check(not any(p != view.LANE for p in pictures.sprite_positions(after.game, view.BALLS[0])),
          "a ball left the lane during the storm")

    s.key("Up")
    s.poll("status line back to 61 or 60 after Up", lambda sh: status.reading(sh.game) in (61, 60), within=3)
    first = play.pockets(s.game_picture().game)
    s.poll("pockets moving after the storm", lambda sh: play.pockets(sh.game) != first, within=2)
    s.close_cleanly()


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("a storm of other keys", check_storm)]))
