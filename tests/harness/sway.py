"""The game as a native Wayland client of a private, headless sway.

Each Wayland test starts its own sway (no screen, no input devices, a
1280x1024 output), with a runtime folder of its own, and runs miravolt in
it. sway refuses to run as root, so under root it runs as nobody, owning its runtime folder; the game (its own Wayland
window, the default where WAYLAND_DISPLAY is set) and the tools (grim for
screenshots, swaymsg to move or float the window, wtype for keys) run as
whoever runs the test, which may use the folder as root. Everything started
here is ended here, also when a check fails.

The pictures, the sanitizers' reports and the process groups are handled as
in the X11 window tests.
"""

import json
import os
import shutil
import subprocess
import tempfile
import time

from tests.harness import compositors
from tests.harness.checks import Failure, check
from tests.harness.game_process import end_group, game_environment as x_game_environment
from tests.harness.pictures import parse_ppm

OUTPUT_W, OUTPUT_H = 1280, 1024

# No bar: the output's whole height is for windows. Titles stay on, so a
# tiled window is smaller than the output, as on any desktop.
CONFIG = f"""output HEADLESS-1 resolution {OUTPUT_W}x{OUTPUT_H}
bar {{
    mode invisible
}}
"""

# Added to CONFIG: the game's window floats from the start, at the size it
# asks for (a window floated later keeps the size it last presented at).
FLOATING = 'for_window [title="Miravolt"] floating enable\n'

NOBODY = 65534


class Sway:
    """A headless sway of its own. Use as `with Sway() as sway: ...`;
    `config` is added to its configuration."""

    def __init__(self, config=""):
        self.config = config
        self.proc = None
        self.keyboard = None
        self.folder = None
        self.runtime = None
        self._log = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.end()
        if self._log:
            self._log.close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False

    def _start(self):
        self.folder = tempfile.mkdtemp(prefix="miravolt-sway-")
        os.chmod(self.folder, 0o755)
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write(CONFIG + self.config)
        os.chmod(config, 0o644)
        argv = ["sway", "-c", config]
        if os.geteuid() == 0:
            os.chown(self.runtime, NOBODY, NOBODY)
            argv = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + argv
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XDG_RUNTIME_DIR", "HOME")}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime, WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1")
        self._log = tempfile.TemporaryFile(prefix="sway")
        self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=self._log,
                                     stderr=self._log, start_new_session=True)
        deadline = time.monotonic() + 15
        while True:
            names = os.listdir(self.runtime)
            sockets = [n for n in names if n.startswith("sway-ipc.")]
            if "wayland-1" in names and sockets:
                self.display = "wayland-1"
                self.ipc = os.path.join(self.runtime, sockets[0])
                break
            if self.proc.poll() is not None:
                raise Failure(f"sway ended with status {self.proc.returncode}: {self.log()}")
            check(time.monotonic() < deadline, f"sway did not start within 15 s: {self.log()}")
            time.sleep(0.02)
        # Ready once it answers on its socket.
        while self.swaymsg("-t", "get_version", check_status=False).returncode != 0:
            check(time.monotonic() < deadline, "sway does not answer on its socket")
            time.sleep(0.02)
        # A keyboard for the whole session, as a desktop has: without one the
        # seat announces a keyboard only when wtype's appears, and its first
        # keys may come before a client has taken it. wtype holds its virtual
        # keyboard while it sleeps.
        self.keyboard = subprocess.Popen(["wtype", "-s", "3600000"], env=self.env(), stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         start_new_session=True)

    def end(self, sig_kill=False):
        """Ends sway (at once with SIGKILL, as when it crashes)."""
        end_group(self.keyboard)
        if self.proc and sig_kill:
            self.proc.kill()
            self.proc.wait()
        end_group(self.proc)

    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")[-2000:]

    def env(self):
        """The environment of a Wayland client of this sway: no X display."""
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "SDL_VIDEODRIVER", "SWAYSOCK")}
        env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.display, SWAYSOCK=self.ipc)
        return env

    def run(self, argv, check_status=True, timeout=30):
        done = subprocess.run(argv, env=self.env(), capture_output=True, timeout=timeout)
        if check_status:
            check(done.returncode == 0, f"{' '.join(argv[:4])}... failed ({done.returncode}): "
                                        f"{done.stderr.decode(errors='replace')}")
        return done

    def swaymsg(self, *words, check_status=True):
        return self.run(["swaymsg", *words], check_status=check_status)

    def window_of(self, pid):
        """sway's node for the window of process `pid` (its rect, whether it
        floats and is visible), or None."""
        tree = json.loads(self.swaymsg("-t", "get_tree").stdout)
        todo = [tree]
        while todo:
            node = todo.pop()
            if node.get("pid") == pid:
                return node
            todo += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def screenshot(self, x, y, width, height):
        """The output's pixels in a rectangle of layout coordinates."""
        done = self.run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"])
        return parse_ppm(done.stdout)

    def keys(self, *presses):
        """Types keys: wtype's arguments, from a new virtual keyboard."""
        self.run(["wtype", *presses])


def game_environment(sway, leak_check=True):
    """The game's environment: sway's, with the sanitizer settings of the
    X11 window tests."""
    env = x_game_environment(None, leak_check)
    env.update(sway.env())
    return env


class Game(compositors.Game):
    """miravolt on a Sway, until its window shows. Use as a context manager."""

    def __init__(self, args, sway, leak_check=True, extra_env=None):
        super().__init__(args, sway, leak_check, extra_env)
        self.sway = sway

    def __enter__(self):
        try:
            self.wait_window()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def wait_window(self, within=20):
        """sway's node for the game's window, once it shows."""
        deadline = time.monotonic() + within
        while True:
            self.assert_alive()
            node = self.sway.window_of(self.proc.pid)
            if node and node.get("visible"):
                return node
            check(time.monotonic() < deadline, f"the game's window did not show within {within} s")
            time.sleep(0.05)

    def assert_alive(self):
        status = self.proc.poll()
        check(status is None, f"the game ended with status {status}; stderr:\n{self.stderr_text()[-3000:]}")

    def wait_exit(self, within):
        try:
            return self.proc.wait(timeout=within)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game still runs {within} s later") from None

    def content(self):
        """Where the window's own pixels are on the output: x, y, width, height."""
        node = self.sway.window_of(self.proc.pid)
        check(node is not None, "the game's window is gone from sway's tree")
        rect, inner = node["rect"], node["window_rect"]
        return rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]

    def screenshot(self):
        return self.sway.screenshot(*self.content())

    def start_playing(self, within=5):
        """Releases Up, as a player starts a game, and waits until the
        picture moves (the title screen never does)."""
        self.sway.keys("-P", "Up", "-s", "50", "-p", "Up")
        last = [self.screenshot()]

        def moved(shot):
            before, last[0] = last[0], shot
            return shot.rgb != before.rgb

        self.poll("the game running", moved, within)

    def poll(self, what, condition, within=5):
        """Screenshots of the window until condition(shot) holds; the shot,
        or a failure after `within` seconds."""
        deadline = time.monotonic() + within
        while True:
            self.assert_alive()
            shot = self.screenshot()
            if condition(shot):
                return shot
            check(time.monotonic() < deadline, f"{what}: not seen within {within} s")
            time.sleep(0.02)
