"""After many ticks of a game under Wine, the picture on miravolt.exe's
window is the driver's picture of the same game, pixel for pixel: the
window copies only the rectangles that changed, so a rectangle that missed a
changed pixel would leave an old pixel on the screen. The check is the Linux
window's own."""

import sys

from tests.harness import wine as ws
from tests.window import rects

if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("the screen equals the driver after many ticks",
                                lambda s, status: rects.check_after_many_ticks(s)),
                               ("closing ends it", lambda s, status: s.close_cleanly(within=ws.CLOSE_WITHIN))]))
