"""Whatever size another program gives the window (as a tiling window
manager does), the title screen shows at the largest whole zoom that fits
it, centred on black, pixel for pixel; and again after each change."""

import os
import sys

from tests.harness import pictures, x_session
from tests.harness.checks import Failure

# Window sizes forced on the game in turn, each with why it is there.
SIZES = [
    (1000, 500),  # wide: the height decides, zoom 6 with black at the sides
    (300, 700),   # tall: the width decides, zoom 3 with black above and below
    (657, 503),   # one pixel short of zoom 7 both ways: odd remainders
    (800, 576),   # exactly zoom 8 high, wider than it
    (60, 50),     # smaller than the canvas: its middle at zoom 1
]


def check_sizes(s):
    title = pictures.read_png(os.path.join(s.args.golden, "title.png"))
    # In the corner, so that no size here reaches past the screen's edge,
    # which would cut the screenshots.
    s.xdotool("windowmove", "--sync", str(s.window), "0", "0")
    for width, height in SIZES:
        s.xdotool("windowsize", "--sync", str(s.window), str(width), str(height))
        want, zoom, left, top = pictures.letterboxed(title, width, height)

        def shows(shot):
            return (shot.width, shot.height) == (width, height) and shot.differing(want)[0] == 0

        try:
            shot = s.poll(f"title at {width}x{height}", shows, within=5, take=s.screenshot)
        except Failure as e:
            want.save_ppm(os.path.join(s.args.out, f"expected_{width}x{height}.ppm"))
            last = s.screenshot()
            seen = (f"{last.differing(want)[0]} pixels differ" if (last.width, last.height) == (width, height)
                    else f"the window is {last.width}x{last.height}")
            raise Failure(f"not the title at zoom {zoom} from ({left}, {top}) on black: {seen}; {e}") from None
        print(f"  {width}x{height}: zoom {zoom} from ({left}, {top}), {shot.width * shot.height} pixels as expected")
    s.assert_alive()


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("forced sizes", lambda s, status: check_sizes(s)),
                                      ("closing ends it", lambda s, status: s.close_cleanly())]))
