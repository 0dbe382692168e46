"""Down held in the window, then the keyboard focus goes to another
program's window, as when the player clicks it: the ball charging is fired
then, as if Down had been released, though no key release is sent (the key
stays down on the keyboard, and its release goes to the other window)."""

import contextlib
import sys
import time

from tests.harness import x_session
from tests.harness.checks import check
from tests.window import play


@contextlib.contextmanager
def another_window(s):
    """A plain window of another X client, away from the game's in the
    screen's corner, given the keyboard focus; gone on leaving the block."""
    with s.connect() as display:
        other = display.open_window(0, 0, 100, 100)
        display.focus(other)
        check(display.focused() == other, "the other window did not get the keyboard focus")
        yield


def check_focus_loss(s, status, focus_away=another_window):
    """Shared with the Windows program's test, which moves the focus its own way."""
    s.xdotool("windowfocus", "--sync", str(s.window))
    s.key("Up")
    s.poll("status line of a new game", lambda sh: status.reading(sh.game) in (61, 60), within=3)
    s.key_down("Down")
    released = False
    try:
        time.sleep(0.3)
        # Still held: nothing has left the lane.
        stray = play.ball_path(s, ball=0, seconds=0.3, until_gone=False)
        check(not stray, f"ball 0 left the lane while Down was held: {stray}")
        with focus_away(s):
            seen = play.ball_path(s, ball=0, seconds=4)
            # The real release, late, goes to the window that has the focus.
            s.key_up("Down")
            released = True
    finally:
        if not released:
            s.key_up("Down")
        s.xdotool("windowfocus", "--sync", str(s.window))
    check(any(x == 1 for x, _ in seen) and any(y == 1 for _, y in seen),
          f"ball 0 was not fired when the window lost the focus with Down held: seen at {seen}")
    print(f"  ball 0 seen at {seen}")


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("losing the focus releases Down", check_focus_loss),
                                      ("closing ends it", lambda s, status: s.close_cleanly())]))
