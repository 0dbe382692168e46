"""A connection of our own to an X server through libX11, for what the
command-line tools cannot do: a window manager's close request, destroying
another program's window, the keyboard's auto-repeat, moving the keyboard
focus to a window of our own, and seeing a window mapped the moment the
server reports it."""

import ctypes
import ctypes.util
import select
import time

from tests.harness.checks import check

_MAP_NOTIFY = 19
_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_XKB_USE_CORE_KBD = 0x100
_REVERT_TO_PARENT = 2
_CURRENT_TIME = 0
POINTER_ROOT = 1  # X's focus on whatever window the pointer is in

_library = None


def _x11():
    """libX11, loaded once, with the types of the calls used here."""
    global _library
    if _library is None:
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        p, ulong, uint, cint = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_int
        signatures = {
            "XOpenDisplay": (p, [ctypes.c_char_p]),
            "XCloseDisplay": (cint, [p]),
            "XFlush": (cint, [p]),
            "XSync": (cint, [p, cint]),
            "XInternAtom": (ulong, [p, ctypes.c_char_p, cint]),
            "XDestroyWindow": (cint, [p, ulong]),
            "XSendEvent": (cint, [p, ulong, cint, ctypes.c_long, p]),
            "XAutoRepeatOn": (cint, [p]),
            "XkbSetAutoRepeatRate": (cint, [p, uint, uint, uint]),
            "XkbGetAutoRepeatRate": (cint, [p, uint, ctypes.POINTER(uint), ctypes.POINTER(uint)]),
            "XGetKeyboardControl": (cint, [p, p]),
            "XDefaultRootWindow": (ulong, [p]),
            "XSelectInput": (cint, [p, ulong, ctypes.c_long]),
            "XPending": (cint, [p]),
            "XNextEvent": (cint, [p, p]),
            "XConnectionNumber": (cint, [p]),
            "XFetchName": (cint, [p, ulong, ctypes.POINTER(ctypes.c_char_p)]),
            "XCreateSimpleWindow": (ulong, [p, ulong, cint, cint, uint, uint, uint, ulong, ulong]),
            "XMapRaised": (cint, [p, ulong]),
            "XSetInputFocus": (cint, [p, ulong, cint, ulong]),
            "XGetInputFocus": (cint, [p, ctypes.POINTER(ulong), ctypes.POINTER(cint)]),
        }
        for name, (result, arguments) in signatures.items():
            function = getattr(x, name)
            function.restype, function.argtypes = result, arguments
        _library = x
    return _library


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]  # XEvent is 24 longs


class _KeyboardState(ctypes.Structure):
    _fields_ = [("key_click_percent", ctypes.c_int), ("bell_percent", ctypes.c_int),
                ("bell_pitch", ctypes.c_uint), ("bell_duration", ctypes.c_uint),
                ("led_mask", ctypes.c_ulong), ("global_auto_repeat", ctypes.c_int),
                ("auto_repeats", ctypes.c_char * 32)]


class _MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", _MapEvent), ("pad", ctypes.c_long * 24)]


class Display:
    """One connection to the X server named `name` (":1", say); close() it."""

    def __init__(self, name):
        self.x = _x11()
        self.dpy = self.x.XOpenDisplay(name.encode())
        check(self.dpy, f"cannot open X display {name}")

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def request_close(self, window):
        """What a window manager sends when the user clicks the close button:
        a WM_PROTOCOLS client message holding WM_DELETE_WINDOW."""
        ev = _ClientMessage()
        ev.type = _CLIENT_MESSAGE
        ev.window = window
        ev.message_type = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        ev.format = 32
        ev.data[0] = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        ev.data[1] = _CURRENT_TIME
        check(self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev)) != 0, "XSendEvent failed")
        self.x.XSync(self.dpy, 0)

    def destroy_window(self, window):
        """What a misbehaving program can do to any window: destroy it."""
        self.x.XDestroyWindow(self.dpy, window)
        self.x.XSync(self.dpy, 0)

    def set_auto_repeat(self, delay_ms, interval_ms):
        """Like `xset r on; xset r rate DELAY RATE`; returns the settings read back."""
        self.x.XAutoRepeatOn(self.dpy)
        self.x.XkbSetAutoRepeatRate(self.dpy, _XKB_USE_CORE_KBD, delay_ms, interval_ms)
        self.x.XSync(self.dpy, 0)
        delay, interval = ctypes.c_uint(), ctypes.c_uint()
        self.x.XkbGetAutoRepeatRate(self.dpy, _XKB_USE_CORE_KBD, ctypes.byref(delay), ctypes.byref(interval))
        state = _KeyboardState()
        self.x.XGetKeyboardControl(self.dpy, ctypes.byref(state))
        return bool(state.global_auto_repeat), delay.value, interval.value

    def open_window(self, x, y, width, height):
        """A plain window of this connection's own, shown at (x, y): another
        program's window for the keyboard focus to go to. It lasts as long
        as the connection."""
        root = self.x.XDefaultRootWindow(self.dpy)
        window = self.x.XCreateSimpleWindow(self.dpy, root, x, y, width, height, 0, 0, 0)
        self.x.XMapRaised(self.dpy, window)
        self.x.XSync(self.dpy, 0)
        return window

    def focus(self, window, revert_to=_REVERT_TO_PARENT):
        """Gives `window` (or POINTER_ROOT) the keyboard focus, as a click on it does."""
        self.x.XSetInputFocus(self.dpy, window, revert_to, _CURRENT_TIME)
        self.x.XSync(self.dpy, 0)

    def focused(self):
        """The window that has the keyboard focus."""
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.dpy, ctypes.byref(window), ctypes.byref(revert))
        return window.value


class MapWatcher(Display):
    """Sees top-level windows being mapped on one display, the moment the X
    server reports it. Open it before starting the program."""

    def __init__(self, name):
        try:
            super().__init__(name)
        except Exception as e:
            raise RuntimeError(str(e)) from None
        self.x.XSelectInput(self.dpy, self.x.XDefaultRootWindow(self.dpy), _SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.dpy)

    def _name(self, window):
        name = ctypes.c_char_p()
        if not self.x.XFetchName(self.dpy, window, ctypes.byref(name)) or not name.value:
            return ""
        return name.value.decode(errors="replace")

    def wait_mapped(self, name, timeout=20.0):
        """Returns (time.monotonic() when seen, window id) of the first window
        called `name` mapped from now on."""
        deadline = time.monotonic() + timeout
        fd = self.x.XConnectionNumber(self.dpy)
        event = _Event()
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == _MAP_NOTIFY and self._name(event.map.window) == name:
                    return time.monotonic(), event.map.window
            left = deadline - time.monotonic()
            if left <= 0:
                raise RuntimeError(f"no window called {name!r} appeared within {timeout} s")
            select.select([fd], [], [], left)
