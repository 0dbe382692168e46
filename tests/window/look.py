"""The window as it first shows: caption, size, place, icon and the title
screen, pixel for pixel."""

import os
import sys

from tests.harness import pictures, game_view as view, x_session
from tests.harness.checks import check, Failure


def expected_icon():
    """The window icon of the game's design, as 0xAARRGGBB: green on opaque
    black, the ball with its top-left corner at (11, 6), the pocket's rows 2
    to 9 placed as if its corner were at (15, 20), and six sparkles."""
    green, black = 0xFF00FF00, 0xFF000000
    icon = [black] * (32 * 32)

    def paint(rows, left, top, first_row=0):
        for dy, row in enumerate(rows):
            if dy < first_row:
                continue
            for dx, c in enumerate(row):
                if c == "X":
                    icon[(top + dy) * 32 + left + dx] = green

    paint(view.BALL_ROWS_PICTURE, 11, 6)
    paint(view.POCKET_ROWS_PICTURE, 15, 20, first_row=2)
    for x, y in [(12, 1), (17, 1), (12, 2), (18, 3), (13, 4), (18, 4)]:
        icon[y * 32 + x] = green
    return icon


def check_design(s):
    name = s.xdotool("getwindowname", str(s.window)).strip()
    check(name == "Miravolt", f"caption is {name!r}")

    zoom = view.zoom_rule(x_session.SCREEN_W, x_session.SCREEN_H)
    geometry = dict(line.split("=") for line in s.xdotool("getwindowgeometry", "--shell", str(s.window)).split())
    w, h, x, y = (int(geometry[k]) for k in ("WIDTH", "HEIGHT", "X", "Y"))
    check((w, h) == (view.FORM_W * zoom, view.FORM_H * zoom),
          f"window is {w}x{h}, not 94x72 times the zoom {zoom} ({view.FORM_W * zoom}x{view.FORM_H * zoom})")
    # Centred: an odd remainder may go either way.
    check(abs(2 * x + w - x_session.SCREEN_W) <= 1 and abs(2 * y + h - x_session.SCREEN_H) <= 1,
          f"window at ({x}, {y}) is not centred on the {x_session.SCREEN_W}x{x_session.SCREEN_H} screen")
    # The user cannot resize it: the smallest and largest sizes it asks for are its own.
    hints = s.run(["xprop", "-id", str(s.window), "WM_NORMAL_HINTS"])
    for kind in ("minimum", "maximum"):
        check(f"{kind} size: {w} by {h}" in hints, f"no fixed {kind} size in {hints!r}")
    print(f"  zoom {zoom}: window {w}x{h} at ({x}, {y})")

    raw = s.run(["xprop", "-id", str(s.window), "-notype", "32c", "_NET_WM_ICON"])
    check("=" in raw, f"no icon: {raw!r}")
    values = [int(v) for v in raw.split("=", 1)[1].replace(",", " ").split()]
    check(values[:2] == [32, 32], f"icon is {values[:2]}, not 32x32")
    pixels = values[2:2 + 32 * 32]
    want = expected_icon()
    wrong = [(i % 32, i // 32, hex(p)) for i, (p, q) in enumerate(zip(pixels, want)) if p != q]
    check(len(pixels) == 32 * 32 and not wrong, f"icon differs at {len(wrong)} pixels, first {wrong[:3]}")


def check_title(s):
    args = s.args
    golden = pictures.read_png(os.path.join(args.golden, "title.png"))
    zoom = view.zoom_rule(x_session.SCREEN_W, x_session.SCREEN_H)
    want = golden.scaled(zoom)
    # The first picture may still be on its way to the screen.
    try:
        s.poll("title screen", lambda shot: shot.full.differing(want)[0] == 0, within=10)
    except Failure:
        count, first = s.game_picture().full.differing(want)
        want.save_ppm(os.path.join(args.out, "title_expected.ppm"))
        raise Failure(f"title screen differs from the golden frame scaled {zoom} times at {count} "
                      f"pixels; first at {first[:2]}: {first[2]} instead of {first[3]}") from None


def check_mapped(s):
    """Nothing of SDL, EGL, OpenGL or LLVM in the process with no pad plugged in."""
    with open(f"/proc/{s.game.pid}/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/" in line}
    heavy = sorted(p for p in paths if any(n in os.path.basename(p) for n in ("SDL", "EGL", "libGL", "LLVM")))
    check(not heavy, f"mapped with no pad: {heavy}")
    print(f"  {len(paths)} files mapped, none of SDL, EGL, GL or LLVM")


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("caption, size, place and icon", lambda s, status: check_design(s)),
                                      ("title screen", lambda s, status: check_title(s)),
                                      ("what is mapped", lambda s, status: check_mapped(s))]))
