"""A private KWin on its virtual backend (no screen), at a fractional scale.

Debian's kwin_wayland carries a file capability (cap_sys_resource), which a
sandbox may refuse to execute; a copy of the binary has none and runs. KWin's
own Qt platform plugin loads only into a program under its install prefix,
unless KWIN_FORCE_OWN_QPA is set, which the copy needs. KWin gets a runtime
folder of its own and ends with the `with` block, also when a check fails.
"""

import os
import shutil
import subprocess
import tempfile
import time

from tests.harness.checks import Failure, check
from tests.harness.game_process import end_group, game_environment

KWIN = "/usr/bin/kwin_wayland"


class KWin:
    """kwin_wayland --virtual at `scale`, one width x height output."""

    def __init__(self, scale, width=1920, height=1080):
        self.scale, self.width, self.height = scale, width, height
        self.proc = self.folder = self._log = None
        self.display = "wayland-kwin"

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
        check(os.path.exists(KWIN), f"{KWIN} is missing (Debian: kwin-wayland)")
        self.folder = tempfile.mkdtemp(prefix="miravolt-kwin-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        binary = os.path.join(self.folder, "kwin_wayland")
        shutil.copy(KWIN, binary)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.folder, KWIN_FORCE_OWN_QPA="1")
        self._log = tempfile.TemporaryFile(prefix="kwin")
        self.proc = subprocess.Popen(
            [binary, "--virtual", "--scale", str(self.scale), "--width", str(self.width), "--height",
             str(self.height), "--socket", self.display],
            env=env, stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log, start_new_session=True)
        deadline = time.monotonic() + 30
        while self.display not in os.listdir(self.runtime):
            if self.proc.poll() is not None:
                raise Failure(f"kwin_wayland ended with status {self.proc.returncode}: {self.log()}")
            check(time.monotonic() < deadline, f"kwin_wayland did not start within 30 s: {self.log()}")
            time.sleep(0.05)

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")[-2000:]

    def env(self):
        """The environment of a Wayland client of this KWin: no X display."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER")}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.display)
        return env


class Game:
    """miravolt on a KWin, its stderr kept (WAYLAND_DEBUG's trace goes
    there). Use as a context manager; `extra_env` is added."""

    def __init__(self, args, kwin, extra_env=None):
        env = game_environment(None, leak_check=False)
        env.update(kwin.env(), **(extra_env or {}))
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
