"""miravolt.exe played under Wine with real keys: Up starts a game, the
pockets move a pixel every 60 ms, Down held through the keyboard's
auto-repeat charges and fires one ball only, and closing the window ends
the program with status 0 (the Linux window's own checks); and a ball
charging while the window loses the focus is fired then, as if Down had
been released, since its release will go to another window."""

import ctypes
import sys
import time

import wine_session as ws
import held_down
import play
import xsession as xs

POINTER_ROOT = 1  # X's focus on whatever window the pointer is in: none of the game's


def unfocus(s):
    """What clicking another program's window does to the game's: the
    keyboard focus goes elsewhere."""
    display = s.connect()
    try:
        display.x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        display.x.XSetInputFocus(display.dpy, POINTER_ROOT, POINTER_ROOT, 0)
        display.x.XSync(display.dpy, 0)
    finally:
        display.close()


def check_focus_loss(s, status):
    s.xdotool("windowfocus", "--sync", str(s.window))
    s.key("Up")
    s.poll("status line of a new game", lambda sh: status.reading(sh.game) in (61, 60), within=3)
    s.key_down("Down")
    try:
        time.sleep(0.3)
        # Still held: nothing has left the lane.
        stray = play.ball_path(s, ball=0, seconds=0.3, until_gone=False)
        xs.check(not stray, f"ball 0 left the lane while Down was held: {stray}")
        unfocus(s)
        seen = play.ball_path(s, ball=0, seconds=4)
    finally:
        s.key_up("Down")
        s.xdotool("windowfocus", "--sync", str(s.window))
    xs.check(any(x == 1 for x, _ in seen) and any(y == 1 for _, y in seen),
             f"ball 0 was not fired when the window lost the focus with Down held: seen at {seen}")
    print(f"  ball 0 seen at {seen}")

if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("Up starts a game", play.check_start),
                               ("pockets move a pixel a tick", lambda s, status: play.check_speed(s)),
                               ("held Down fires one ball", held_down.check_held_down),
                               ("losing the focus releases Down", check_focus_loss),
                               ("closing ends it", lambda s, status: s.close_cleanly(within=ws.CLOSE_WITHIN))]))
