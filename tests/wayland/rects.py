"""On a native Wayland compositor too, the picture after many ticks is the
driver's picture of the same game, pixel for pixel at the window's zoom.
Once a game runs, each tick attaches one of the window's few buffers with
only its changed rectangles damaged, and the buffer must first catch up on
the rectangles drawn into the others: a rectangle missed there, or one
missing from the tick's own, leaves an old pixel on the screen."""

import os
import sys
import time

from tests.harness import game_process, game_view as view
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks
from tests.harness.x_session import Shot
from tests.window.rects import PLAY_S, equal_after_many_ticks


def check_after_many_ticks(args):
    # Floating: the window keeps its own size, at the zoom of this screen.
    with ws.Sway(ws.FLOATING) as sway, ws.Game(args, sway) as game:
        width, height = game.content()[2:]
        zoom = view.zoom_rule(ws.OUTPUT_W, ws.OUTPUT_H)
        check((width, height) == (view.FORM_W * zoom, view.FORM_H * zoom),
              f"the floating window is {width}x{height}, not zoom {zoom}")
        game.start_playing()
        time.sleep(PLAY_S)

        def take():
            before = time.monotonic()
            full = game.screenshot()
            return Shot(view.game_pixels(full, zoom), before, time.monotonic(), full)

        def save(shot, what):
            os.makedirs(args.out, exist_ok=True)
            path = os.path.join(args.out, what.replace(" ", "_") + ".ppm")
            shot.full.save_ppm(path)
            return path

        equal_after_many_ticks(args, take, save, zoom)
        game.assert_alive()


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("the screen equals the driver after many ticks", lambda: check_after_many_ticks(args))]))
