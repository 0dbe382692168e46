"""miravolt.exe under Wine (on Xvfb, no window manager): F11 and Alt+Enter
put the window fullscreen as a borderless window over the monitor and back,
and Escape leaves fullscreen; fullscreen shows the title at the screen's
largest whole zoom, centred on black, pixel for pixel; back in a window it
has its own size and place again. The checks are the Linux window's own."""

import sys

from tests.harness import wine as ws
from tests.window import fullscreen

if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("F11, Alt+Enter and Escape", lambda s, status: fullscreen.check_toggles(s)),
                               ("the game's keys in fullscreen", fullscreen.check_game_keys_in_fullscreen),
                               ("closing ends it", lambda s, status: s.close_cleanly(within=ws.CLOSE_WITHIN))]))
