"""The game in a private X server, played the way a person plays it.

Each window test starts its own Xvfb (a 1280x1024 screen with no window
manager), starts miravolt on it, presses real keys through xdotool and reads
the window's pixels from screenshots. Everything started here is ended here,
also when a check fails: Session is a context manager that kills the game's
and the server's process groups on the way out.

Keys go through XTEST (xdotool without --window, after giving the window the
focus): the server then treats them as keys of its own keyboard, with its
auto-repeat, exactly as it treats a person's keyboard. xdotool's --window
would send synthetic events instead, which some programs ignore.
"""

import os
import subprocess
import tempfile
import time

from tests.harness.checks import Failure, check, run_checks
from tests.harness.game_process import arguments, end_group, game_environment, own_stderr
from tests.harness.game_view import FORM_W, StatusLines, game_pixels
from tests.harness.pictures import parse_ppm
from tests.harness.xlib import Display
from tests.harness.xvfb import Xvfb

SCREEN_W, SCREEN_H = 1280, 1024


class Session:
    """Xvfb plus the game in it. Use as `with Session(args) as s: ...`."""

    def __init__(self, args, leak_check=True, xvfb_options=(), screen=(SCREEN_W, SCREEN_H)):
        self.args = args
        self.leak_check = leak_check
        self.xvfb = Xvfb(f"{screen[0]}x{screen[1]}", xvfb_options)
        self.display = None
        self.game = None
        self.window = None
        self.zoom = None
        self._logs = []

    # --- life

    def __enter__(self):
        try:
            self.xvfb.__enter__()
            self.display = self.xvfb.display
            self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        end_group(self.game)
        self.xvfb.__exit__(*exc)
        for f in self._logs:
            f.close()
        return False

    def _log(self, name):
        f = tempfile.TemporaryFile(prefix=name)
        self._logs.append(f)
        return f

    def command(self):
        """The command line that starts the game (the Windows tests run it through Wine)."""
        return [self.args.miravolt]

    def start(self):
        """Starts the game and waits for its window to be on the screen."""
        self.stderr = self._log("game")
        self.game = subprocess.Popen(self.command(), env=game_environment(self.display, self.leak_check),
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr, start_new_session=True)
        deadline = time.monotonic() + 20
        while True:
            self.assert_alive()
            found = self.xdotool("search", "--onlyvisible", "--pid", str(self.game.pid), check_status=False)
            ids = found.split()
            if ids:
                check(len(ids) == 1, f"the game shows {len(ids)} windows, not one")
                self.window = int(ids[0])
                break
            check(time.monotonic() < deadline, "the game's window did not show within 20 s")
            time.sleep(0.05)
        self.xdotool("windowfocus", "--sync", str(self.window))
        return self.window

    def game_stderr(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def assert_alive(self):
        status = self.game.poll()
        check(status is None, f"the game ended with status {status}; stderr:\n{self.game_stderr()}")

    def request_close(self):
        """What a window manager sends when the player clicks the close
        button. There is none on this server, so the test sends it itself;
        xdotool's windowclose would destroy the window under the program
        instead, which no window manager does, and alt+F4 means nothing
        without one."""
        display = self.connect()
        try:
            display.request_close(self.window)
        finally:
            display.close()

    def close_cleanly(self, within=2):
        """Closes the window; the program must end with status 0 and nothing
        of its own on stderr."""
        self.request_close()
        status = self.wait_exit(within)
        lines = own_stderr(self.game_stderr(), self.args.miravolt)
        check(status == 0 and not lines, f"closing ended the game with status {status}; stderr: {lines}")

    def wait_exit(self, within):
        """The game's exit status, or a failure if it runs on past `within` seconds."""
        try:
            return self.game.wait(timeout=within)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game still runs {within} s later") from None

    # --- tools

    def env(self):
        return self.xvfb.env()

    def run(self, argv, check_status=True, timeout=30):
        done = subprocess.run(argv, env=self.env(), capture_output=True, timeout=timeout)
        if check_status:
            check(done.returncode == 0,
                  f"{' '.join(argv[:4])}... failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return done.stdout.decode(errors="replace")

    def xdotool(self, *words, check_status=True, timeout=30):
        return self.run(["xdotool", *words], check_status=check_status, timeout=timeout)

    def connect(self):
        return Display(self.display)

    def key(self, *names):
        """Presses and releases each key in turn."""
        self.xdotool("key", "--clearmodifiers", *names)

    def key_down(self, name):
        self.xdotool("keydown", name)

    def key_up(self, name):
        self.xdotool("keyup", name)

    # --- screen

    def screenshot(self):
        """The window's pixels at full size."""
        out = subprocess.run(["import", "-window", str(self.window), "-depth", "8", "ppm:-"],
                             env=self.env(), capture_output=True, timeout=20)
        check(out.returncode == 0, f"import failed: {out.stderr.decode(errors='replace')}")
        return parse_ppm(out.stdout)

    def game_picture(self):
        """The window's picture in game pixels (94 x 72), with the time it was
        taken: the picture shown at some moment between `before` and `after`."""
        self.assert_alive()
        before = time.monotonic()
        shot = self.screenshot()
        after = time.monotonic()
        if self.zoom is None:
            self.zoom = shot.width // FORM_W
        return Shot(game_pixels(shot, self.zoom), before, after, shot)

    def poll(self, what, condition, within, take=None):
        """Screenshots until condition(shot) holds; the shot, or a failure
        (with the last screenshot saved) after `within` seconds. A shot is
        game_picture()'s, or what `take` returns (screenshot, say)."""
        deadline = time.monotonic() + within
        while True:
            shot = (take or self.game_picture)()
            if condition(shot):
                return shot
            if time.monotonic() > deadline:
                path = self.save(shot, what)
                raise Failure(f"{what}: not seen within {within} s (last screenshot: {path})")
            time.sleep(0.01)

    def save(self, shot, what):
        name = "".join(c if c.isalnum() else "_" for c in what)[:60] + ".ppm"
        path = os.path.join(self.args.out, name)
        os.makedirs(self.args.out, exist_ok=True)
        getattr(shot, "full", shot).save_ppm(path)
        return path


class Shot:
    def __init__(self, game, before, after, full):
        self.game, self.before, self.after, self.full = game, before, after, full




def main(doc, checks, xvfb_options=()):
    """The whole of a test file: one X server (with these options of
    Xvfb's) and one game, the checks run on it in turn, each called as
    check(session, status_lines)."""
    args = arguments(doc)
    status = StatusLines(args)
    with Session(args, xvfb_options=xvfb_options) as s:
        return run_checks([(name, lambda fn=fn: fn(s, status)) for name, fn in checks])
