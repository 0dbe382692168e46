"""On a native Wayland compositor (a headless sway), F11 and Alt+Enter put
the floating window fullscreen on its output and back, and Escape leaves
fullscreen: fullscreen shows the title at the output's largest whole zoom,
centred on black, pixel for pixel as the headless driver draws it; back in
a window, it has its own size and place again."""

import json
import sys
import time

from tests.harness import game_process, game_view as view
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks
from tests.wayland.floating import shows_title

# wtype's words for each key: a press and release, Alt held around Enter.
KEYS = {"F11": ["-k", "F11"], "Alt+Enter": ["-M", "alt", "-k", "Return", "-m", "alt"], "Escape": ["-k", "Escape"]}


def output_size(sway):
    outputs = [o for o in json.loads(sway.swaymsg("-t", "get_outputs").stdout) if o.get("active")]
    check(len(outputs) == 1, f"sway has {len(outputs)} active outputs, not one")
    rect = outputs[0]["rect"]
    return rect["width"], rect["height"]


def fullscreen_mode(sway, game):
    node = sway.window_of(game.proc.pid)
    check(node is not None, "the game's window is gone from sway's tree")
    return node.get("fullscreen_mode", 0)


def wait_size(game, size, within=5):
    """Waits until the window's pixels are `size` (the key's effect comes
    a moment after wtype ends); the checks below say what it was if not."""
    deadline = time.monotonic() + within
    while tuple(game.content()[2:]) != size and time.monotonic() < deadline:
        time.sleep(0.02)


def check_toggles(args):
    title, = view.headless_frames(args, "load\nframe {dir}/title.png\n", ["title.png"])
    with ws.Sway() as sway, ws.Game(args, sway) as game:
        # Tiled first, as sway gives it, then floating, as floating.py does:
        # its own size, which fullscreen must give back.
        shows_title(game, title, "tiled")
        sway.swaymsg(f"[pid={game.proc.pid}] floating enable")
        windowed = shows_title(game, title, "floating")
        place = game.content()
        screen = output_size(sway)
        for there, back in (("F11", "F11"), ("Alt+Enter", "Alt+Enter"), ("F11", "Escape")):
            sway.keys(*KEYS[there])
            wait_size(game, screen)
            size = shows_title(game, title, f"fullscreen after {there}")
            check(size == screen and fullscreen_mode(sway, game) == 1,
                  f"after {there} the window is {size} (fullscreen mode {fullscreen_mode(sway, game)}), "
                  f"not fullscreen on the {screen} output")
            sway.keys(*KEYS[back])
            wait_size(game, windowed)
            size = shows_title(game, title, f"a window again after {back}")
            check(size == windowed and game.content() == place,
                  f"after {back} the window is {game.content()}, not its own {place}")
        game.assert_alive()


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("F11, Alt+Enter and Escape", lambda: check_toggles(args))]))
