"""miravolt.exe played under Wine with real keys: Up starts a game, the
pockets move a pixel every 60 ms, Down held through the keyboard's
auto-repeat charges and fires one ball only, and closing the window ends
the program with status 0. The checks are the Linux window's own."""

import sys

import wine_session as ws
import held_down
import play

if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("Up starts a game", play.check_start),
                               ("pockets move a pixel a tick", lambda s, status: play.check_speed(s)),
                               ("held Down fires one ball", held_down.check_held_down),
                               ("closing ends it", lambda s, status: s.close_cleanly(within=ws.CLOSE_WITHIN))]))
