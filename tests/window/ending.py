"""How the program ends: closing the window and SIGTERM end it at once with
status 0, on the title screen and during a game; without a display it
fails at once with status 1 and one line on stderr that says so; when its
window is destroyed or its connection killed by another program, or the X
server ends, it ends at once with status 1 and one line on stderr."""

import os
import signal
import sys
import time

from tests.harness import game_process, pictures, game_view as view, x_session
from tests.harness.checks import check, Failure, run_checks

WITHIN = 1.0  # seconds from the request to the end of the program


def close_window(s):
    s.request_close()  # as a window manager asks when the close button is clicked


def terminate(s):
    s.game.send_signal(signal.SIGTERM)


def ends_cleanly(args, ask, during_game):
    def run():
        with x_session.Session(args, leak_check=False) as s:
            if during_game:
                s.key("Up")
                s.poll("game running", lambda sh: pictures.sprite_positions(sh.game, view.POCKETS[0]), within=3)
            start = time.monotonic()
            ask(s)
            status = s.wait_exit(within=WITHIN)
            took = time.monotonic() - start
            lines = game_process.own_stderr(s.game_stderr(), args.miravolt)
            check(status == 0 and not lines, f"status {status}; stderr: {lines}")
            print(f"  ended in {took:.2f} s")
    return run


def destroy_window(s):
    display = s.connect()
    try:
        display.destroy_window(s.window)
    finally:
        display.close()


def kill_connection(s):
    s.xdotool("windowkill", str(s.window))


def end_server(s):
    s.xvfb.proc.kill()


def ends_on_loss(args, lose, during_game, why):
    def run():
        with x_session.Session(args, leak_check=False) as s:
            if during_game:
                s.key("Up")
                s.poll("game running", lambda sh: pictures.sprite_positions(sh.game, view.POCKETS[0]), within=3)
            lose(s)
            status = s.wait_exit(within=WITHIN)
            lines = game_process.own_stderr(s.game_stderr(), args.miravolt)
            want = "miravolt: lost the display: " + why
            check(status == 1 and len(lines) == 1 and lines[0].startswith(want),
                  f"status {status}, not 1, or stderr not one line '{want}...': {lines}")
    return run


def fails_without_display(args, display):
    def run():
        status, lines, out = game_process.run_without_window(args, game_process.game_environment(display))
        check(status == 1, f"status {status}, not 1; stderr: {lines}")
        check(len(lines) == 1 and lines[0].startswith("miravolt: no display found: ")
              and "DISPLAY" in lines[0] and "WAYLAND_DISPLAY" in lines[0],
              f"stderr is not one 'miravolt: no display found: ...' line naming DISPLAY and WAYLAND_DISPLAY: "
              f"{lines}")
        check(not out, f"stdout is not empty: {out!r}")
    return run


def absent_display():
    """A display number no X server on this machine answers to."""
    for n in range(999, 900, -1):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise Failure("no free display number from :999 down")


def main():
    args = game_process.arguments(__doc__)
    return run_checks([
        ("close on the title screen", ends_cleanly(args, close_window, during_game=False)),
        ("close during a game", ends_cleanly(args, close_window, during_game=True)),
        ("SIGTERM on the title screen", ends_cleanly(args, terminate, during_game=False)),
        ("SIGTERM during a game", ends_cleanly(args, terminate, during_game=True)),
        ("window destroyed on the title screen",
         ends_on_loss(args, destroy_window, during_game=False, why="another program destroyed the window")),
        ("window destroyed during a game",
         ends_on_loss(args, destroy_window, during_game=True, why="another program destroyed the window")),
        ("connection killed (xdotool windowkill)",
         ends_on_loss(args, kill_connection, during_game=False, why="the connection to the X server")),
        ("X server ended during a game",
         ends_on_loss(args, end_server, during_game=True, why="the connection to the X server")),
        ("no DISPLAY", fails_without_display(args, None)),
        ("DISPLAY naming no server", fails_without_display(args, absent_display())),
    ])


if __name__ == "__main__":
    sys.exit(main())
