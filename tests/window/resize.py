"""Whatever size another program gives the window (as a tiling window
manager does), the title screen shows at the largest whole zoom that fits
it, centred on black, pixel for pixel; and again after each change. A
window made 32767 pixels square (the most X allows) shows the picture at
the largest zoom that fits the screen, the most the window ever draws, and
plays on, its memory grown by no more than two pictures at that zoom."""

import os
import subprocess
import sys

from tests.harness import pictures, proc_readings as proc, x_session
from tests.harness.checks import Failure, check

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


HUGE = 32767
# The largest zoom at which the picture fits the screen.
MOST_ZOOM = min(x_session.SCREEN_W // 94, x_session.SCREEN_H // 72)
# Two images of the picture at that zoom (4 bytes a pixel), and room for the
# allocator: the window's own size costs nothing.
MOST_GROWTH_KIB = 2 * 94 * MOST_ZOOM * 72 * MOST_ZOOM * 4 // 1024 + 4096


def screen_part(s):
    """The screen's pixels, 1280 x 1024 from its corner."""
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=s.env(), capture_output=True,
                         timeout=20)
    check(out.returncode == 0, f"import failed: {out.stderr.decode(errors='replace')}")
    return pictures.parse_ppm(out.stdout)


def corner(picture, width, height):
    """`picture` from its corner, cut or filled out with black to width x height."""
    black_row = bytes(3 * width)
    rows = [(picture.rgb[y * picture.width * 3:(y + 1) * picture.width * 3][:width * 3]).ljust(width * 3, b"\0")
            if y < picture.height else black_row for y in range(height)]
    return pictures.Picture(width, height, b"".join(rows))


def check_huge(s):
    title = pictures.read_png(os.path.join(s.args.golden, "title.png"))
    before = proc.memory_kib(s.game.pid)[0]
    s.xdotool("windowsize", "--sync", str(s.window), str(HUGE), str(HUGE))
    # The picture's corner to the screen's: the window reaches far past its edges.
    big = title.scaled(MOST_ZOOM)
    left, top = (HUGE - big.width) // 2, (HUGE - big.height) // 2
    s.xdotool("windowmove", "--sync", str(s.window), str(-left), str(-top))
    want = corner(big, x_session.SCREEN_W, x_session.SCREEN_H)
    s.poll(f"the title at zoom {MOST_ZOOM} in a {HUGE}x{HUGE} window", lambda shot: shot.rgb == want.rgb,
           within=10, take=lambda: screen_part(s))
    s.assert_alive()
    s.xdotool("windowfocus", "--sync", str(s.window))
    s.key("Up")
    s.poll("the game running in the huge window", lambda shot: shot.rgb != want.rgb, within=5,
           take=lambda: screen_part(s))
    grown = proc.memory_kib(s.game.pid)[0] - before
    check(grown <= MOST_GROWTH_KIB, f"memory grew by {grown} KiB in the {HUGE}x{HUGE} window, "
          f"more than two pictures at zoom {MOST_ZOOM} ({MOST_GROWTH_KIB} KiB)")
    print(f"  {HUGE}x{HUGE}: the title at zoom {MOST_ZOOM}, then the game running; memory grew by {grown} KiB")
    s.assert_alive()


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("forced sizes", lambda s, status: check_sizes(s)),
                                      ("a window 32767 pixels square", lambda s, status: check_huge(s)),
                                      ("closing ends it", lambda s, status: s.close_cleanly())]))
