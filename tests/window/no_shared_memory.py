"""On an X server without shared memory (MIT-SHM), as a remote display is,
the window puts its pictures through the X connection itself, and plays
as it does elsewhere: the picture after many ticks is the driver's, pixel
for pixel, and closing the window ends it cleanly."""

import sys

from tests.harness import x_session
from tests.harness.checks import check
from tests.window.rects import check_after_many_ticks


def check_no_extension(s):
    listed = s.run(["xdpyinfo", "-display", s.display, "-queryExtensions"])
    check("XFIXES" in listed and "MIT-SHM" not in listed,
          "the server lists MIT-SHM (or no extensions at all): nothing tested")


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("the server has no MIT-SHM", lambda s, status: check_no_extension(s)),
                                      ("the screen equals the driver after many ticks",
                                       lambda s, status: check_after_many_ticks(s)),
                                      ("closing ends it", lambda s, status: s.close_cleanly())],
                            xvfb_options=["-extension", "MIT-SHM"]))
