"""What the window benches share: a private Xvfb screen, a watcher that sees
a program's window appear, and readings of a running program from /proc.

Used by cpu_wakeups.py and memory_startup.py; nothing here prints.
Each bench runs the game and the bare window (bench/bare_window.cpp) side
by side, each presenting as PRESENTERS names.
"""

import ctypes
import os
import select
import signal
import subprocess
import time

_CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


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


class Xvfb:
    """A virtual screen of its own (by default the usual 1280 x 1024, where
    the game's zoom is 6; 3840x2160 gives zoom 15), started on a free display
    and stopped on leaving the block."""

    def __init__(self, size="1280x1024"):
        self.size = size + "x24"
        self.proc = None
        self.display = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            # -noreset: a server that resets when its last client leaves refuses
            # the next program for a moment, between two measured starts.
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size, "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        return self

    def __exit__(self, *_):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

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


class _MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", _MapEvent), ("pad", ctypes.c_long * 24)]


_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapWatcher:
    """Sees top-level windows being mapped on one display, the moment the X
    server reports it. Open it before starting the program."""

    def __init__(self, display):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x = x
        self._dpy = x.XOpenDisplay(display.encode())
        if not self._dpy:
            raise RuntimeError("cannot open display " + display)
        x.XSelectInput(self._dpy, x.XDefaultRootWindow(self._dpy), _SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self._dpy)

    def close(self):
        self._x.XCloseDisplay(self._dpy)

    def _name(self, window):
        name = ctypes.c_char_p()
        if not self._x.XFetchName(self._dpy, window, ctypes.byref(name)) or not name.value:
            return ""
        return name.value.decode(errors="replace")

    def wait_mapped(self, name, timeout=20.0):
        """Returns (time.monotonic() when seen, window id) of the first window
        called `name` mapped from now on."""
        deadline = time.monotonic() + timeout
        fd = self._x.XConnectionNumber(self._dpy)
        event = _Event()
        while True:
            while self._x.XPending(self._dpy):
                self._x.XNextEvent(self._dpy, ctypes.byref(event))
                if event.type == _MAP_NOTIFY and self._name(event.map.window) == name:
                    return time.monotonic(), event.map.window
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"no window called {name!r} appeared within {timeout} s")
            select.select([fd], [], [], left)


def add_options(parser):
    """The options both window benches take."""
    parser.add_argument("--build", default="build/bench", help="a build directory with the benches")
    parser.add_argument("--screen", default="1280x1024", help="the virtual screen's size, WIDTHxHEIGHT")


def programs(build):
    """(miravolt, miravolt-bench-bare) as built in `build`."""
    return program(build, "app", "miravolt"), program(build, "bench", "miravolt-bench-bare")


def program(build, subdir, name):
    """A built program: in its folder's subdirectory of the build, or at the
    build's top when the project gathers its programs there."""
    for path in (os.path.join(build, subdir, name), os.path.join(build, name)):
        if os.access(path, os.X_OK):
            return path
    raise RuntimeError(f"no program {name} in {build}; build it first")


def start(argv, xvfb, presenter="default"):
    """Starts a program on the screen; its own output is discarded."""
    return subprocess.Popen(argv, env=xvfb.env(presenter), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def stop(proc):
    """Ends a program the way closing its window would (SDL turns SIGTERM
    into a quit); returns its exit status."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    proc.stderr.close()
    return proc.returncode


def cpu_seconds(pid):
    """User plus system time of the whole process, all threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / _CLOCK_TICKS


def cpu_seconds_precise(pid):
    """Time on the CPU of all threads, in nanoseconds from the scheduler
    (/proc/PID/task/*/schedstat): /proc/PID/stat counts in 10 ms steps,
    too coarse for a window that is idle most of the time."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended while being read
    return total / 1e9


def _status(path):
    values = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.partition(":")
            values[key] = value.split()
    return values


def wakeups(pid):
    """Voluntary context switches, main thread and all threads: each one is
    the program going to sleep and being woken again."""
    main = 0
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            count = int(_status(f"/proc/{pid}/task/{task}/status")["voluntary_ctxt_switches"][0])
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended while being read
        total += count
        if task == str(pid):
            main = count
    return main, total


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def memory_kib(pid):
    """(VmRSS, VmHWM) in KiB."""
    status = _status(f"/proc/{pid}/status")
    return int(status["VmRSS"][0]), int(status["VmHWM"][0])


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2
