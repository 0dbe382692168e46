"""A private virtual X screen (Xvfb) for the window tests and benches."""

import os
import select
import subprocess
import tempfile
import time

from tests.harness.checks import check
from tests.harness.game_process import end_group
from tests.harness.proc_readings import cpu_seconds_precise

# SDL's own choices that a program on this screen must not inherit.
_SDL_CHOICES = ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION")

# How a program is asked to present its pictures: through SDL's own
# variables only, so the game and the bare window are asked alike. SDL's
# software renderer would still put its picture on the screen through
# OpenGL (Mesa's llvmpipe here) unless told not to, so "software" means no
# OpenGL at all. "default" sets nothing: each program picks as it would.
PRESENTERS = {
    "default": {},
    "opengl": {"SDL_RENDER_DRIVER": "opengl"},
    "software": {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"},
}


def _read_display_number(fd, deadline):
    text = b""
    while not text.endswith(b"\n"):
        left = deadline - time.monotonic()
        check(left > 0, "Xvfb did not report its display number in time")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 64)
            check(chunk, "Xvfb ended before reporting its display number")
            text += chunk
    return int(text)


class Xvfb:
    """A virtual screen of its own (by default 1280 x 1024, where the game's
    zoom is 6; 3840x2160 gives zoom 15) on a free display, with no window
    manager; ended, with all it started, on leaving the block. Its own
    messages are kept for log()."""

    def __init__(self, size="1280x1024", options=()):
        self.size = size
        self.options = list(options)  # more of Xvfb's own, such as "-extension MIT-SHM"
        self.proc = None
        self.display = None
        self._log = None

    def __enter__(self):
        self._log = tempfile.TemporaryFile(prefix="xvfb")
        read_end, write_end = os.pipe()
        try:
            # -noreset: a server that resets when its last client leaves refuses
            # the next program for a moment, between two measured starts.
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size}x24",
                 "-nolisten", "tcp", "-noreset", *self.options],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=self._log, start_new_session=True)
            os.close(write_end)
            write_end = None
            self.display = ":%d" % _read_display_number(read_end, time.monotonic() + 15)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        return self

    def __exit__(self, *exc):
        end_group(self.proc)
        if self._log:
            self._log.close()
        return False

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")[-2000:]

    def env(self, presenter="default"):
        """The environment for a program on this screen: X11 only, presenting
        as PRESENTERS[presenter] asks."""
        env = {k: v for k, v in os.environ.items() if k not in _SDL_CHOICES}
        env["DISPLAY"] = self.display
        env.update(PRESENTERS[presenter])
        return env

    def cpu_seconds(self):
        """The X server's own time on the CPU, to the nanosecond: presenting
        without OpenGL moves work from the program to the server."""
        return cpu_seconds_precise(self.proc.pid)
