"""No unseen game: when no display is found the game ends at once with
status 1, and its own line is the only one on stderr, with no display
library's line before it. SDL's video drivers that draw on no screen
(SDL_VIDEODRIVER=dummy) are nothing to the window, which is not SDL's."""

import sys

from tests.harness import game_process
from tests.harness.checks import check, run_checks

CASES = [
    # (what, the environment's display variables, the line's start)
    ("no display named, SDL_VIDEODRIVER=dummy", {"SDL_VIDEODRIVER": "dummy"},
     "miravolt: no display found: DISPLAY is not set, and WAYLAND_DISPLAY is not set"),
    # The Wayland library says "XDG_RUNTIME_DIR is invalid or not set" on its own.
    ("WAYLAND_DISPLAY naming no compositor, no XDG_RUNTIME_DIR", {"WAYLAND_DISPLAY": "nope", "DISPLAY": ""},
     'miravolt: no display found: DISPLAY is not set, and WAYLAND_DISPLAY is "nope" but no display answers there'),
    # The Wayland window is the game's own: SDL's variable changes nothing.
    ("the same with SDL_VIDEODRIVER=wayland", {"WAYLAND_DISPLAY": "nope", "DISPLAY": "", "SDL_VIDEODRIVER": "wayland"},
     'miravolt: no display found: DISPLAY is not set, and WAYLAND_DISPLAY is "nope" but no display answers there'),
]


def ends_with_one_line(args, variables, want):
    def run():
        env = game_process.game_environment(None)
        env.pop("XDG_RUNTIME_DIR", None)
        env.update(variables)
        status, lines, out = game_process.run_without_window(args, env)
        check(status == 1, f"status {status}, not 1; stderr: {lines}")
        check(len(lines) == 1 and lines[0].startswith(want), f"stderr is not the one line '{want}...': {lines}")
        check(not out, f"stdout is not empty: {out!r}")
    return run


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([(what, ends_with_one_line(args, variables, want)) for what, variables, want in CASES]))
