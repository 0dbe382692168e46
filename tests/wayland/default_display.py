"""Which display the window opens on when both a Wayland compositor
(WAYLAND_DISPLAY) and an X server (DISPLAY) answer: the compositor, in a
window of its own (xdg-shell, app_id "miravolt", not an X window through
XWayland); with MIRAVOLT_DISPLAY=x11, the X server."""

import subprocess
import sys
import time

from tests.harness import game_process
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks
from tests.harness.xvfb import Xvfb


def x_windows(xvfb, pid):
    done = subprocess.run(["xdotool", "search", "--pid", str(pid)], env={"DISPLAY": xvfb.display},
                          capture_output=True)
    return done.stdout.split()


def check_wayland_first(args):
    with Xvfb() as xvfb, ws.Sway() as sway, ws.Game(args, sway, extra_env={"DISPLAY": xvfb.display}) as game:
        node = sway.window_of(game.proc.pid)
        check(node.get("shell") == "xdg_shell" and node.get("app_id") == "miravolt",
              f"the window is a {node.get('shell')} window with app_id {node.get('app_id')!r}, "
              "not a native one with app_id 'miravolt'")
        check(not x_windows(xvfb, game.proc.pid), "the game opened a window on the X server too")


def check_x_asked(args):
    with Xvfb() as xvfb, ws.Sway() as sway:
        game = ws.Game(args, sway, extra_env={"DISPLAY": xvfb.display, "MIRAVOLT_DISPLAY": "x11"})
        try:
            deadline = time.monotonic() + 20
            while not x_windows(xvfb, game.proc.pid):
                game.assert_alive()
                check(time.monotonic() < deadline, "no window on the X server within 20 s")
                time.sleep(0.1)
            check(sway.window_of(game.proc.pid) is None, "the game has a window on the compositor too")
        finally:
            game.__exit__(None, None, None)


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("both displays answer: the compositor", lambda: check_wayland_first(args)),
                         ("MIRAVOLT_DISPLAY=x11: the X server", lambda: check_x_asked(args))]))
