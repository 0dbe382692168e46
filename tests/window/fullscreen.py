"""F11 and Alt+Enter put the window fullscreen and back, and Escape leaves
fullscreen, under a small EWMH window manager (evilwm), which is what makes
fullscreen on X11: fullscreen shows the title at the screen's largest whole
zoom, centred on black and pixel for pixel; back in a window, it has its own
size and place again. The game's own keys still play in fullscreen, and
--fullscreen starts there. With no window manager at all (a kiosk, a
cabinet), the window covers the screen itself, shows the same picture, and
goes back to its own place and size exactly. On a 3840 x 2160 screen
fullscreen shows zoom 30, as the Windows program does."""

import os
import subprocess
import sys
import time

from tests.harness import pictures, x_session
from tests.harness.checks import Failure, check, run_checks
from tests.harness.game_process import arguments, end_group
from tests.harness.game_view import StatusLines, zoom_rule

SCREEN = (x_session.SCREEN_W, x_session.SCREEN_H)


class ManagedSession(x_session.Session):
    """The test's X server with evilwm managing it before the game starts
    (or none, with manager=False)."""

    def __init__(self, args, options=(), manager=True, screen=SCREEN):
        super().__init__(args, screen=screen)
        self.manager = manager
        self.options = list(options)
        self.wm = None

    def command(self):
        return [self.args.miravolt, *self.options]

    def start(self):
        if self.wm is None and self.manager:
            self.wm = subprocess.Popen(["evilwm", "-fn", "fixed"], env=self.env(), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
            time.sleep(0.3)
            check(self.wm.poll() is None, "evilwm did not start")
        return super().start()

    def __exit__(self, *exc):
        end_group(self.game)
        self.game = None
        end_group(self.wm)
        return super().__exit__(*exc)


def geometry(s):
    """The window's place and size on the screen."""
    out = s.xdotool("getwindowgeometry", "--shell", str(s.window))
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def shows_title(s, title, size, what):
    """Waits until the window is `size` and shows the title letterboxed in it."""
    want, zoom, left, top = pictures.letterboxed(title, *size)

    def ok(shot):
        return (shot.width, shot.height) == size and shot.differing(want)[0] == 0

    try:
        s.poll(what, ok, within=5, take=s.screenshot)
    except Failure as e:
        last = s.screenshot()
        seen = (f"{last.differing(want)[0]} pixels differ" if (last.width, last.height) == size
                else f"the window is {last.width}x{last.height}")
        raise Failure(f"{what}: not the title at zoom {zoom} from ({left}, {top}) on black in "
                      f"{size[0]}x{size[1]}: {seen}; {e}") from None
    return zoom


def check_toggles(s):
    title = pictures.read_png(os.path.join(s.args.golden, "title.png"))
    windowed = geometry(s)
    z = zoom_rule(*SCREEN)
    check(windowed[2:] == (94 * z, 72 * z), f"the window starts at {windowed}, not zoom {z}")
    # Each way of going fullscreen, and each way back.
    for there, back in ((["F11"], ["F11"]), (["alt+Return"], ["alt+Return"]),
                        (["F11"], ["Escape"]), (["alt+Return"], ["F11"])):
        s.key(*there)
        zoom = shows_title(s, title, SCREEN, f"fullscreen after {there[0]}")
        s.key(*back)
        shows_title(s, title, windowed[2:], f"a window again after {back[0]}")
        now = s.poll(f"the window's place after {back[0]}", lambda g: g == windowed, within=5, take=lambda: geometry(s))
        print(f"  {there[0]}: {SCREEN[0]}x{SCREEN[1]} at zoom {zoom}; {back[0]}: back to {now}")
    # Escape in a window is the game's, as before: nothing happens.
    s.key("Escape")
    time.sleep(0.3)
    shows_title(s, title, windowed[2:], "still a window after Escape")


def check_game_keys_in_fullscreen(s, status):
    s.key("F11")
    s.poll("fullscreen", lambda shot: (shot.width, shot.height) == SCREEN, within=5, take=s.screenshot)
    s.zoom = None  # the game's pixels are now at the screen's zoom
    # game_picture() reads the picture from the top-left: read it from its
    # letterboxed place instead.
    _, zoom, left, top = pictures.letterboxed(pictures.read_png(os.path.join(s.args.golden, "title.png")), *SCREEN)
    s.key("Up")

    def game_started(shot):
        game = pictures.Picture(94, 72, b"".join(
            bytes(shot.at(left + x * zoom, top + y * zoom)) for y in range(72) for x in range(94)))
        return status.reading(game) in (61, 60, 59)

    s.poll("a new game's status line in fullscreen", game_started, within=3, take=s.screenshot)
    s.key("F11")
    s.poll("a window again", lambda shot: (shot.width, shot.height) != SCREEN, within=5, take=s.screenshot)
    s.zoom = None


def check_starts_fullscreen(args, manager=True):
    with ManagedSession(args, ["--fullscreen"], manager=manager) as s:
        title = pictures.read_png(os.path.join(args.golden, "title.png"))
        shows_title(s, title, SCREEN, "the title fullscreen from the start")
        s.key("F11")
        z = zoom_rule(*SCREEN)
        shows_title(s, title, (94 * z, 72 * z), "its window's own size after F11")
        s.close_cleanly()


def check_without_manager(args):
    """F11 there and back, twice, and --fullscreen, on a bare X server."""
    title = pictures.read_png(os.path.join(args.golden, "title.png"))
    with ManagedSession(args, manager=False) as s:
        windowed = geometry(s)
        for _ in range(2):
            s.key("F11")
            zoom = shows_title(s, title, SCREEN, "fullscreen with no window manager")
            check(geometry(s) == (0, 0, *SCREEN), f"fullscreen at {geometry(s)}, not the whole screen")
            s.key("F11")
            shows_title(s, title, windowed[2:], "a window again with no window manager")
            now = s.poll("the window's place after F11", lambda g: g == windowed, within=5, take=lambda: geometry(s))
        print(f"  no window manager: {SCREEN[0]}x{SCREEN[1]} at zoom {zoom}, back to {now}")
        s.close_cleanly()
    check_starts_fullscreen(args, manager=False)


def check_4k(args):
    title = pictures.read_png(os.path.join(args.golden, "title.png"))
    with ManagedSession(args, ["--fullscreen"], screen=(3840, 2160)) as s:
        zoom = shows_title(s, title, (3840, 2160), "the title fullscreen on a 3840x2160 screen")
        check(zoom == 30, f"zoom {zoom} on a 3840x2160 screen, not 30")
        s.close_cleanly()


def main():
    args = arguments(__doc__)
    status = StatusLines(args)
    with ManagedSession(args) as s:
        failed = run_checks([("F11, Alt+Enter and Escape", lambda: check_toggles(s)),
                             ("the game's keys in fullscreen", lambda: check_game_keys_in_fullscreen(s, status)),
                             ("closing ends it", s.close_cleanly)])
    return failed or run_checks([("--fullscreen", lambda: check_starts_fullscreen(args)),
                                 ("no window manager", lambda: check_without_manager(args)),
                                 ("a 3840x2160 screen", lambda: check_4k(args))])


if __name__ == "__main__":
    sys.exit(main())
