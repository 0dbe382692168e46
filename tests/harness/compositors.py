"""Private Wayland compositors other than sway, with no screen: KWin on its
virtual backend at a fractional scale (it offers wp_fractional_scale_v1),
and Weston on its headless backend (it draws no window frames, as GNOME
does not). Each gets a runtime folder of its own and ends with the `with`
block, also when a check fails.

Debian's kwin_wayland carries a file capability (cap_sys_resource), which a
sandbox may refuse to execute; a copy of the binary has none and runs. KWin's
own Qt platform plugin loads only into a program under its install prefix,
unless KWIN_FORCE_OWN_QPA is set, which the copy needs.
"""

import os
import shutil
import subprocess
import tempfile
import time

from tests.harness.checks import Failure, check
from tests.harness.game_process import end_group, game_environment

KWIN = "/usr/bin/kwin_wayland"
WESTON = "/usr/bin/weston"


class Compositor:
    """A compositor started by `argv(folder, display)` (its program
    `program`, from Debian's `package`), with `env` added to its own."""

    def __init__(self, program, package, argv, env=None):
        self.program, self.package, self.argv, self.extra = program, package, argv, env or {}
        self.proc = self.folder = self._log = None
        self.display = "wayland-private"

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        end_group(self.proc)
        if self._log:
            self._log.close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def _start(self):
        name = os.path.basename(self.program)
        check(os.path.exists(self.program), f"{self.program} is missing (Debian: {self.package})")
        self.folder = tempfile.mkdtemp(prefix=f"miravolt-{name}-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.folder, **self.extra)
        self._log = tempfile.TemporaryFile(prefix=name)
        self.proc = subprocess.Popen(self.argv(self.folder, self.display), env=env, stdin=subprocess.DEVNULL,
                                     stdout=self._log, stderr=self._log, start_new_session=True)
        deadline = time.monotonic() + 30
        while self.display not in os.listdir(self.runtime):
            if self.proc.poll() is not None:
                raise Failure(f"{name} ended with status {self.proc.returncode}: {self.log()}")
            check(time.monotonic() < deadline, f"{name} did not start within 30 s: {self.log()}")
            time.sleep(0.05)

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")[-2000:]

    def env(self):
        """The environment of a Wayland client of this compositor: no X display."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.display)
        return env


def kwin(scale, width=1920, height=1080):
    """kwin_wayland --virtual at `scale`, one width x height output, run
    from a copy."""
    def argv(folder, display):
        binary = os.path.join(folder, "kwin_wayland")
        shutil.copy(KWIN, binary)
        return [binary, "--virtual", "--scale", str(scale), "--width", str(width), "--height", str(height),
                "--socket", display]
    return Compositor(KWIN, "kwin-wayland", argv, {"KWIN_FORCE_OWN_QPA": "1"})


def weston(width=1280, height=1024):
    """weston on its headless backend, one width x height output."""
    def argv(folder, display):
        return [WESTON, "--backend=headless-backend.so", f"--socket={display}", f"--width={width}",
                f"--height={height}", "--idle-time=0", "--no-config"]
    return Compositor(WESTON, "weston", argv)


class Game:
    """miravolt on a compositor (anything with env()), its stderr kept
    (WAYLAND_DEBUG's trace goes there). Use as a context manager;
    `extra_env` is added to the environment."""

    def __init__(self, args, compositor, leak_check=False, extra_env=None):
        self.args = args
        env = game_environment(None, leak_check)
        env.update(compositor.env(), **(extra_env or {}))
        self.stderr = tempfile.TemporaryFile(prefix="game")
        self.proc = subprocess.Popen([args.miravolt], env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr, start_new_session=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        end_group(self.proc)
        self.stderr.close()
        return False

    def stderr_text(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")
