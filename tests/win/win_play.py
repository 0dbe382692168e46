"""miravolt.exe played under Wine with real keys: Up starts a game, the
pockets move a pixel every 60 ms, Down held through the keyboard's
auto-repeat charges and fires one ball only, and closing the window ends
the program with status 0 (the Linux window's own checks); and a ball
charging while the window loses the focus is fired then, as if Down had
been released, since its release will go to another window."""

import contextlib
import sys

from tests.harness import wine as ws, xlib
from tests.window import focus_loss, held_down, play


@contextlib.contextmanager
def pointer_root(s):
    """What clicking another program's window does to the game's: the
    keyboard focus goes elsewhere (to whatever window the pointer is in:
    none of the game's)."""
    with s.connect() as display:
        display.focus(xlib.POINTER_ROOT, revert_to=xlib.POINTER_ROOT)
    yield


if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("Up starts a game", play.check_start),
                               ("pockets move a pixel a tick", lambda s, status: play.check_speed(s)),
                               ("held Down fires one ball", held_down.check_held_down),
                               ("losing the focus releases Down",
                                lambda s, status: focus_loss.check_focus_loss(s, status, pointer_root)),
                               ("closing ends it", lambda s, status: s.close_cleanly(within=ws.CLOSE_WITHIN))]))
