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

import argparse
import ctypes
import ctypes.util
import math
import os
import re
import select
import signal
import subprocess
import tempfile
import time

SCREEN_W, SCREEN_H = 1280, 1024
FORM_W, FORM_H = 94, 72

BLACK = (0, 0, 0)
COLOURS = [(255, 66, 255), (255, 66, 66), (0, 255, 0)]  # index 0 magenta, 1 red, 2 green

TICK = 0.06  # seconds of game time per tick, and the window's real period

POCKET_ROWS = [20, 35, 50]  # the top edge of pocket k's row
LANE = (1, 60)  # where a ball waits


class Failure(Exception):
    """A check that did not hold; the message says what was seen."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def zoom_rule(width, height):
    """The largest whole zoom at which 94 x 72 fits half the display, at least 1."""
    return max(1, min(width // (2 * FORM_W), height // (2 * FORM_H)))


def arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--miravolt", required=True, help="the window program")
    parser.add_argument("--headless", required=True, help="miravolt-headless, for reference frames")
    parser.add_argument("--golden", required=True, help="folder of golden frames")
    parser.add_argument("--out", default=".", help="where screenshots of a failure go")
    return parser.parse_args()


# ---------------------------------------------------------------- pictures


class Picture:
    """RGB pixels, row by row."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)
        check(len(self.rgb) == width * height * 3, "picture data of the wrong length")

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def block(self, left, top, w, h):
        """The pixels of a rectangle (clipped to the picture), None outside."""
        return [[self.at(x, y) if 0 <= x < self.width and 0 <= y < self.height else None
                 for x in range(left, left + w)] for y in range(top, top + h)]

    def scaled(self, z):
        """Each pixel as a z x z block, as the window shows the canvas."""
        rows = []
        for y in range(self.height):
            row = b"".join(self.rgb[(y * self.width + x) * 3:(y * self.width + x) * 3 + 3] * z
                           for x in range(self.width))
            rows.append(row * z)
        return Picture(self.width * z, self.height * z, b"".join(rows))

    def game_pixels(self, z):
        """The 94 x 72 game picture read back from a window zoomed z times,
        one sample from the middle of each block."""
        check((self.width, self.height) == (FORM_W * z, FORM_H * z),
              f"screenshot is {self.width}x{self.height}, not {FORM_W * z}x{FORM_H * z}")
        out = bytearray()
        for y in range(FORM_H):
            for x in range(FORM_W):
                out += bytes(self.at(x * z + z // 2, y * z + z // 2))
        return Picture(FORM_W, FORM_H, out)

    def differing(self, other):
        """How many pixels differ, and the first one that does."""
        check((self.width, self.height) == (other.width, other.height),
              f"sizes differ: {self.width}x{self.height} and {other.width}x{other.height}")
        if self.rgb == other.rgb:
            return 0, None
        count, first = 0, None
        for i in range(0, len(self.rgb), 3):
            if self.rgb[i:i + 3] != other.rgb[i:i + 3]:
                count += 1
                if first is None:
                    p = i // 3
                    first = (p % self.width, p // self.width,
                             tuple(self.rgb[i:i + 3]), tuple(other.rgb[i:i + 3]))
        return count, first

    def save_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb)


def parse_ppm(data):
    """A binary PPM (P6, maxval 255, no comments, as ImageMagick writes it) as a Picture."""
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    check(header and header.group(3) == b"255", f"not an 8-bit PPM: {data[:20]!r}")
    w, h = int(header.group(1)), int(header.group(2))
    return Picture(w, h, data[header.end():header.end() + w * h * 3])


def read_png(path):
    out = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, timeout=20, check=True)
    return parse_ppm(out.stdout)


# The sprite pictures of the game's design, X for the sprite's colour.
POCKET_ROWS_PICTURE = ["..........", "..........", "XX......XX", "XXXXXXXXXX", "XX.X.XX.XX",
                       "XX.X..X.XX", "XX.X.X..XX", "XX.X.XX.XX", ".XXXXXXXX.", "..XXXXXX.."]
BALL_ROWS_PICTURE = ["..XXXXXX..", ".XXXXXXXX."] + ["XXXXXXXXXX"] * 6 + [".XXXXXXXX.", "..XXXXXX.."]


def sprite(rows, colour):
    return Picture(len(rows[0]), len(rows),
                   b"".join(bytes(colour if c == "X" else BLACK) for row in rows for c in row))


POCKETS = [sprite(POCKET_ROWS_PICTURE, c) for c in COLOURS]
BALLS = [sprite(BALL_ROWS_PICTURE, c) for c in COLOURS]


def find_sprite(game, sprite, left, top):
    """Whether the 10 x 10 `sprite` (a Picture) shows at (left, top) in the
    94 x 72 game picture; columns and rows outside the picture are not compared."""
    seen = game.block(left, top, sprite.width, sprite.height)
    for dy in range(sprite.height):
        for dx in range(sprite.width):
            pixel = seen[dy][dx]
            if pixel is not None and pixel != sprite.at(dx, dy):
                return False
    return True


def sprite_positions(game, sprite):
    """Every (left, top) where `sprite` shows whole, or cut by the bottom or
    right edge, with nothing over it."""
    first = next((x, y) for y in range(sprite.height) for x in range(sprite.width)
                 if sprite.at(x, y) != BLACK)
    colour = sprite.at(*first)
    found = set()
    for y in range(game.height):
        for x in range(game.width):
            if game.at(x, y) == colour:
                left, top = x - first[0], y - first[1]
                # At least half of it on the surface, so that a sliver at
                # the edge is not taken for a whole sprite.
                if left > game.width - sprite.width // 2 or top > game.height - sprite.height // 2:
                    continue
                if (left, top) not in found and find_sprite(game, sprite, left, top):
                    found.add((left, top))
    return sorted(found)


def letterboxed(picture, width, height):
    """`picture` at the largest whole zoom that fits width x height (at
    least 1), centred on black and cut at the edges."""
    zoom = max(1, min(width // FORM_W, height // FORM_H))
    big = picture.scaled(zoom)
    left, top = (width - big.width) // 2, (height - big.height) // 2
    if left < 0:  # Python rounds down where the game rounds toward zero
        left = -((big.width - width) // 2)
    if top < 0:
        top = -((big.height - height) // 2)
    rows = []
    for y in range(height):
        sy = y - top
        row = bytearray(width * 3)
        if 0 <= sy < big.height:
            x0, x1 = max(left, 0), min(left + big.width, width)
            start = (sy * big.width + (x0 - left)) * 3
            row[x0 * 3:x1 * 3] = big.rgb[start:start + (x1 - x0) * 3]
        rows.append(bytes(row))
    return Picture(width, height, b"".join(rows)), zoom, left, top


def same_region(a, b, left, top, right, bottom):
    """Whether two pictures agree on every pixel of the rectangle (right and bottom excluded)."""
    return all(a.at(x, y) == b.at(x, y) for y in range(top, bottom) for x in range(left, right))


def pocket_after(x, step, ticks):
    """Where a pocket at x with this step is after some ticks: one pixel a
    tick, turning once it is past 15 or 84."""
    for _ in range(ticks):
        if x < 15:
            step = abs(step)
        if x > 84:
            step = -abs(step)
        x += step
    return x, step


# ---------------------------------------------------------------- X server


class _Display:
    """A connection of our own to the X server through libX11, for the
    things the command-line tools here cannot do: a window manager's close
    request, destroying another program's window and the keyboard's
    auto-repeat settings."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # XEvent is 24 longs

    class KeyboardState(ctypes.Structure):
        _fields_ = [("key_click_percent", ctypes.c_int), ("bell_percent", ctypes.c_int),
                    ("bell_pitch", ctypes.c_uint), ("bell_duration", ctypes.c_uint),
                    ("led_mask", ctypes.c_ulong), ("global_auto_repeat", ctypes.c_int),
                    ("auto_repeats", ctypes.c_char * 32)]

    def __init__(self, name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        for f in ("XFlush", "XSync", "XCloseDisplay", "XAutoRepeatOn"):
            getattr(self.x, f).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if f == "XSync" else [])
        self.x.XkbSetAutoRepeatRate.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
        self.x.XkbGetAutoRepeatRate.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                                ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
        self.x.XGetKeyboardControl.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.dpy = self.x.XOpenDisplay(name.encode())
        check(self.dpy, f"cannot open X display {name}")

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def request_close(self, window):
        """What a window manager sends when the user clicks the close button:
        a WM_PROTOCOLS client message holding WM_DELETE_WINDOW."""
        ev = self.ClientMessage()
        ev.type = 33  # ClientMessage
        ev.window = window
        ev.message_type = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        ev.format = 32
        ev.data[0] = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        ev.data[1] = 0  # CurrentTime
        check(self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev)) != 0, "XSendEvent failed")
        self.x.XSync(self.dpy, 0)

    def destroy_window(self, window):
        """What a misbehaving program can do to any window: destroy it."""
        self.x.XDestroyWindow(self.dpy, window)
        self.x.XSync(self.dpy, 0)

    def set_auto_repeat(self, delay_ms, interval_ms):
        """Like `xset r on; xset r rate DELAY RATE`; returns the settings read back."""
        self.x.XAutoRepeatOn(self.dpy)
        self.x.XkbSetAutoRepeatRate(self.dpy, 0x100, delay_ms, interval_ms)  # XkbUseCoreKbd
        self.x.XSync(self.dpy, 0)
        delay, interval = ctypes.c_uint(), ctypes.c_uint()
        self.x.XkbGetAutoRepeatRate(self.dpy, 0x100, ctypes.byref(delay), ctypes.byref(interval))
        state = self.KeyboardState()
        self.x.XGetKeyboardControl(self.dpy, ctypes.byref(state))
        return bool(state.global_auto_repeat), delay.value, interval.value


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


def _end_group(proc, grace=2.0):
    """Ends a process started in a session of its own, and all it started."""
    if proc is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=grace)
            break
        except subprocess.TimeoutExpired:
            continue
    # Anything left in the group (a helper that outlived its parent).
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def game_environment(display, leak_check=True):
    """The environment the game runs in: only the X display, no Wayland or
    SDL driver choice inherited from whoever runs the tests. The test build
    turns leak reports off for the window program; `leak_check` turns them
    back on, without changing its exit status (see own_stderr). The search
    for leaks takes a few tenths of a second at exit, so runs that time the
    exit leave it off."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "DBUS_SESSION_BUS_ADDRESS",
                        "LSAN_OPTIONS")}
    if display is not None:
        env["DISPLAY"] = display
    if leak_check:
        env["LSAN_OPTIONS"] = "detect_leaks=1:exitcode=0"
    return env


PROJECT_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def own_stderr(stderr, program):
    """The program's own lines on stderr, once the sanitizers have been heard.

    Any memory error or undefined behaviour is a failure. SDL's libraries
    leave blocks behind at exit that nothing in the game can free (libdbus
    its connection buffer; Mesa's software renderer, loaded for SDL's choice
    of visual and unloaded by exit, so that LeakSanitizer names no module, a
    few more): their leak report is let through as long as no leak's stack
    passes through the game's own code."""
    check("ERROR: AddressSanitizer" not in stderr and "runtime error" not in stderr,
          f"a sanitizer found a fault:\n{stderr}")
    lines = stderr.splitlines()
    start = next((i for i, line in enumerate(lines) if "ERROR: LeakSanitizer" in line), None)
    if start is None:
        return lines
    report = lines[start:]
    ours = [f for f in report if re.match(r"\s+#\d+ ", f) and (program in f or PROJECT_DIR in f)]
    check(not ours, "the game's own code leaks:\n" + "\n".join(report))
    # The report opens with a blank line and a rule of "=" signs.
    while start > 0 and (not lines[start - 1].strip() or set(lines[start - 1]) == {"="}):
        start -= 1
    return lines[:start]


def run_without_window(args, env, within=5):
    """Runs the game where it must find no window to open: its exit status,
    its own stderr lines and its stdout, or a failure if it still runs
    `within` seconds later (unseen, somewhere)."""
    with subprocess.Popen([args.miravolt], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, start_new_session=True) as game:
        try:
            out, err = game.communicate(timeout=within)
        except subprocess.TimeoutExpired:
            os.killpg(game.pid, signal.SIGKILL)
            game.communicate()
            raise Failure(f"still running {within} s later: it found a video driver that shows nothing?") from None
    return game.returncode, own_stderr(err.decode(errors="replace"), args.miravolt), out


class Session:
    """Xvfb plus the game in it. Use as `with Session(args) as s: ...`."""

    def __init__(self, args, leak_check=True):
        self.args = args
        self.leak_check = leak_check
        self.xvfb = self.game = None
        self.window = None
        self.zoom = None
        self._logs = []

    # --- life

    def __enter__(self):
        try:
            self._start_xvfb()
            self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        _end_group(self.game)
        _end_group(self.xvfb)
        for f in self._logs:
            f.close()
        return False

    def _log(self, name):
        f = tempfile.TemporaryFile(prefix=name)
        self._logs.append(f)
        return f

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=self._log("xvfb"), start_new_session=True)
            os.close(write_end)
            write_end = None
            self.display = ":%d" % _read_display_number(read_end, time.monotonic() + 15)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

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
        return dict(os.environ, DISPLAY=self.display)

    def run(self, argv, check_status=True, timeout=30):
        done = subprocess.run(argv, env=self.env(), capture_output=True, timeout=timeout)
        if check_status:
            check(done.returncode == 0,
                  f"{' '.join(argv[:4])}... failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return done.stdout.decode(errors="replace")

    def xdotool(self, *words, check_status=True, timeout=30):
        return self.run(["xdotool", *words], check_status=check_status, timeout=timeout)

    def connect(self):
        return _Display(self.display)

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
        return Shot(shot.game_pixels(self.zoom), before, after, shot)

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


# ---------------------------------------------------------------- reference frames


def headless_frames(args, script, names):
    """Runs the headless driver on `script` (its `frame` lines naming files
    in `names` inside {dir}) and returns those frames as Pictures."""
    with tempfile.TemporaryDirectory() as tmp:
        text = script.replace("{dir}", tmp)
        done = subprocess.run([args.headless], input=text.encode(), capture_output=True, timeout=60)
        check(done.returncode == 0, f"miravolt-headless failed: {done.stderr.decode(errors='replace')}")
        return [read_png(os.path.join(tmp, n)) for n in names]


# The status line's box: right of the guide line, from its top row to the
# bottom edge. No sprite passes there while no ball is in flight.
STATUS_BOX = (13, 62, FORM_W, FORM_H)


class StatusLines:
    """The status line as the headless driver draws it in the first seconds
    of a game with score 0, for each clock reading from 61 down to LOWEST."""

    LOWEST = 40

    def __init__(self, args):
        # The first tick that shows each reading, counted as the game counts.
        first_tick, clock, tick = {}, 61.0, 1
        while math.floor(clock) >= self.LOWEST:
            first_tick.setdefault(math.floor(clock), tick)
            clock -= TICK
            tick += 1
        lines = ["random 0.5 0 0.5 0.99", "load", "up 38"]
        done = 0
        for reading, tick in first_tick.items():
            lines += [f"tick {tick - done}", f"frame {{dir}}/{reading}.png"]
            done = tick
        names = [f"{reading}.png" for reading in first_tick]
        self.frames = dict(zip(first_tick, headless_frames(args, "\n".join(lines) + "\n", names)))

    def reading(self, game):
        """The clock the window's status line shows, or None if it is none of them."""
        for clock, frame in self.frames.items():
            if same_region(game, frame, *STATUS_BOX):
                return clock
        return None


def run_checks(checks):
    """Runs each named check in turn; prints what held and what did not, and
    returns the exit status for ctest."""
    failed = 0
    for name, fn in checks:
        start = time.monotonic()
        try:
            fn()
            print(f"ok    {name} ({time.monotonic() - start:.1f} s)", flush=True)
        except Failure as e:
            failed += 1
            print(f"FAIL  {name}: {e}", flush=True)
    return 1 if failed else 0


def main(doc, checks):
    """The whole of a test file: one X server and one game, the checks run
    on it in turn, each called as check(session, status_lines)."""
    args = arguments(doc)
    status = StatusLines(args)
    with Session(args) as s:
        return run_checks([(name, lambda fn=fn: fn(s, status)) for name, fn in checks])
