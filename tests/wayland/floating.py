"""On a native Wayland compositor the picture follows the size the
compositor gives the window: tiled, made floating (its own size again),
tiled once more; each time the title screen at the largest whole zoom that
fits, centred on black, pixel for pixel as the headless driver draws it."""

import os
import sys

from tests.harness import game_process, pictures, game_view as view
from tests.harness import sway as ws
from tests.harness.checks import check, Failure, run_checks

# The window's states in turn; sway gives it a tile first.
STATES = [
    ("tiled", None),
    ("floating after tiled", "floating enable"),
    ("tiled again", "floating disable"),
]


def shows_title(game, title, what):
    expected = {}

    def letterboxed_now(shot):
        size = (shot.width, shot.height)
        if size not in expected:
            expected[size] = pictures.letterboxed(title, *size)[0]
        return shot.rgb == expected[size].rgb

    try:
        shot = game.poll(what, letterboxed_now)
    except Failure:
        shot = game.screenshot()
        want, zoom, left, top = pictures.letterboxed(title, shot.width, shot.height)
        base = os.path.join(game.args.out, what.replace(" ", "_"))
        os.makedirs(game.args.out, exist_ok=True)
        shot.save_ppm(base + "_seen.ppm")
        want.save_ppm(base + "_expected.ppm")
        raise Failure(f"{what}: the {shot.width}x{shot.height} window does not show the title at zoom {zoom} "
                      f"from ({left}, {top}) on black: {shot.differing(want)[0]} pixels differ "
                      f"(pictures in {game.args.out})") from None
    zoom = pictures.letterboxed(title, shot.width, shot.height)[1]
    print(f"  {what}: {shot.width}x{shot.height}, zoom {zoom}")
    return shot.width, shot.height


def check_states(args):
    title, = view.headless_frames(args, "load\nframe {dir}/title.png\n", ["title.png"])
    with ws.Sway() as sway, ws.Game(args, sway) as game:
        sizes = []
        for what, command in STATES:
            if command:
                sway.swaymsg(f"[pid={game.proc.pid}] {command}")
            sizes.append(shows_title(game, title, what))
        check(sizes[0] != sizes[1], f"sway gave the floating window the tile's size {sizes[0]}: nothing tested")
        game.assert_alive()


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("title follows the compositor's sizes", lambda: check_states(args))]))
