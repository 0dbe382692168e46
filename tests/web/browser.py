"""The page in Debian's Chromium, headless, driven through the DevTools protocol.

Chromium is started with --remote-debugging-pipe: the protocol's JSON
messages travel on two pipes (its fds 3 and 4), so no port is opened and no
package beyond Python is needed. Input goes through Input.dispatchKeyEvent
and Input.dispatchTouchEvent, which Chromium handles as real input: the page
sees trusted events, and the browser's own defaults (scrolling on arrows)
apply unless the page prevents them.

Everything started here is ended here: Browser is a context manager that
kills Chromium's process group and removes its profile on the way out.
"""

import base64
import fcntl
import json
import os
import shutil
import signal
import tempfile
import threading
import time

from tests.harness import pictures, game_view as view
from tests.harness.checks import Failure, check
from web import serve

CHROMIUM = "/usr/bin/chromium"
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-extensions", "--mute-audio",
         "--remote-debugging-pipe"]


class DevTools:
    """One pipe connection to the browser: commands wait for their answer,
    events are kept in order for whoever looks for them."""

    def __init__(self, to_browser, from_browser):
        self._out = to_browser
        self._in = from_browser
        self._next_id = 0
        self._answers = {}
        self.events = []
        self._lock = threading.Condition()
        self._write_lock = threading.Lock()
        self._closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._in, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._closed = True
                    self._lock.notify_all()
                return
            buffer += chunk
            *messages, buffer = buffer.split(b"\0")
            with self._lock:
                for raw in messages:
                    message = json.loads(raw)
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self.events.append(message)
                self._lock.notify_all()

    def send(self, method, params=None, session=None, timeout=30):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        with self._write_lock:
            while data:
                data = data[os.write(self._out, data):]
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._answers:
                check(not self._closed, f"the browser went away during {method}")
                left = deadline - time.monotonic()
                check(left > 0, f"no answer to {method} in {timeout} s")
                self._lock.wait(left)
            answer = self._answers.pop(ident)
        check("error" not in answer, f"{method} failed: {answer.get('error')}")
        return answer["result"]

    def wait_event(self, method, match=lambda params: True, timeout=10, start=0):
        """The first event `method` from index `start` on whose params match."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for event in self.events[start:]:
                    if event["method"] == method and match(event.get("params", {})):
                        return event["params"]
                left = deadline - time.monotonic()
                check(left > 0, f"no {method} event in {timeout} s")
                self._lock.wait(left)


class Browser:
    """Chromium with a fresh profile. Use as `with Browser() as b: ...`.

    `ratio` is the screen's devicePixelRatio, given to Chromium as a real
    device scale factor: the DevTools protocol's emulated one scales the
    page's compositing, which shows some canvases a pixel off at ratios
    such as 2.625 and 3 that a real screen shows exactly."""

    def __init__(self, ratio=1):
        self.ratio = ratio

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="miravolt-chromium-")
        self.log = tempfile.TemporaryFile(prefix="chromium")
        to_read, to_write = os.pipe()      # we write, the browser reads on fd 3
        from_read, from_write = os.pipe()  # the browser writes on fd 4, we read
        # Above 4, so that the dup2s below cannot overwrite each other.
        child_in = fcntl.fcntl(to_read, fcntl.F_DUPFD_CLOEXEC, 5)
        child_out = fcntl.fcntl(from_write, fcntl.F_DUPFD_CLOEXEC, 5)
        for fd in (to_read, from_write):
            os.close(fd)
        try:
            actions = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                       (os.POSIX_SPAWN_DUP2, self.log.fileno(), 1), (os.POSIX_SPAWN_DUP2, self.log.fileno(), 2),
                       (os.POSIX_SPAWN_DUP2, child_in, 3), (os.POSIX_SPAWN_DUP2, child_out, 4)]
            argv = [CHROMIUM, *FLAGS, f"--force-device-scale-factor={self.ratio}",
                    f"--user-data-dir={self.profile}", "about:blank"]
            # A session of its own, so that ending it ends its helpers too.
            self.pid = os.posix_spawn(CHROMIUM, argv, os.environ, file_actions=actions, setsid=True)
        except BaseException:
            for fd in (to_write, from_read):
                os.close(fd)
            self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        finally:
            os.close(child_in)
            os.close(child_out)
        self._to = to_write
        self._from = from_read
        self.devtools = DevTools(to_write, from_read)
        return self

    def __exit__(self, *exc):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        for fd in (self._to, self._from):
            os.close(fd)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)
        return False

    def new_page(self, url="about:blank"):
        target = self.devtools.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.devtools.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self.devtools, session, target)


class Page:
    """One tab, with its console, its errors and its requests recorded."""

    def __init__(self, devtools, session, target):
        self.devtools = devtools
        self.session = session
        self.target = target
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.send(f"{domain}.enable")

    def send(self, method, params=None, timeout=30):
        return self.devtools.send(method, params, session=self.session, timeout=timeout)

    def own_events(self, method):
        return [e["params"] for e in self.devtools.events
                if e.get("sessionId") == self.session and e["method"] == method]

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (awaited when it is a promise)."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        check("exceptionDetails" not in result, f"{expression[:80]!r} threw: {result.get('exceptionDetails')}")
        return result["result"].get("value")

    def navigate(self, url):
        """Loads url and waits until the game has drawn its first picture."""
        start = len(self.devtools.events)
        self.send("Page.navigate", {"url": url})
        self.devtools.wait_event("Page.loadEventFired", start=start, timeout=20)
        self.wait_for("the game's first picture", "performance.getEntriesByName('miravolt-first-picture').length")

    def settle(self):
        """Waits two frames, so that handlers of a resize or a new ratio have
        run; a hidden page draws no frames, and has nothing to wait for."""
        self.evaluate("document.hidden || new Promise((done) => "
                      "requestAnimationFrame(() => requestAnimationFrame(done)))")

    def wait_for(self, what, expression, within=5):
        deadline = time.monotonic() + within
        while not self.evaluate(f"!!({expression})"):
            check(time.monotonic() < deadline, f"{what}: not seen within {within} s")
            time.sleep(0.02)
        self.settle()

    # ---- input

    def key(self, name, kind, repeat=False):
        """A real key event: kind is keyDown or keyUp; name ArrowUp, ArrowDown,
        End, F5, ..."""
        codes = {"ArrowUp": 38, "ArrowDown": 40, "ArrowLeft": 37, "ArrowRight": 39, "End": 35,
                 "Home": 36, "PageDown": 34, "Tab": 9}
        params = {"type": "rawKeyDown" if kind == "keyDown" else "keyUp", "key": name, "code": name,
                  "windowsVirtualKeyCode": codes[name], "autoRepeat": repeat}
        self.send("Input.dispatchKeyEvent", params)

    def tap_key(self, name):
        self.key(name, "keyDown")
        self.key(name, "keyUp")

    def touch(self, kind, x, y):
        """kind: touchStart, touchMove or touchEnd, at CSS pixel (x, y)."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def fingers(self, kind, points):
        """Several fingers: points are (id, x, y) of every finger down after
        this event; the browser presses, moves and lifts each finger that
        differs from the last event's, one by one. touchEnd lifts them all."""
        touch_points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": i} for i, x, y in points]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": touch_points})

    # ---- what the page shows

    def game_picture(self):
        """The 94 x 72 picture on the game's canvas, one sample from the
        middle of each zoomed pixel, with the times around the reading."""
        before = time.monotonic()
        data = self.evaluate("""(() => {
            const c = document.getElementById('miravolt'), z = c.width / 94;
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let y = 0; y < 72; ++y) for (let x = 0; x < 94; ++x) {
                const i = ((y * z + (z >> 1)) * c.width + x * z + (z >> 1)) * 4;
                s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            }
            return btoa(s);
        })()""")
        shot = Shot(pictures.Picture(view.FORM_W, view.FORM_H, base64.b64decode(data)))
        shot.before, shot.after = before, time.monotonic()
        return shot

    def screenshot(self, path):
        """The viewport in device pixels, as a Picture."""
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return pictures.read_png(path)

    def problems(self, origin):
        """Console errors, uncaught exceptions, failed loads and requests
        outside the page's own folder, as lines."""
        found = []
        for e in self.own_events("Runtime.consoleAPICalled"):
            if e["type"] in ("error", "assert"):
                found.append(f"console.{e['type']}: {[a.get('value', a.get('description')) for a in e['args']]}")
        for e in self.own_events("Runtime.exceptionThrown"):
            found.append(f"exception: {e['exceptionDetails'].get('exception', {}).get('description')}")
        for e in self.own_events("Log.entryAdded"):
            if e["entry"]["level"] == "error":
                found.append(f"log: {e['entry']['text']} {e['entry'].get('url', '')}")
        for e in self.own_events("Network.loadingFailed"):
            found.append(f"failed load: {e.get('errorText')}")
        for e in self.own_events("Network.requestWillBeSent"):
            url = e["request"]["url"]
            if not (url.startswith(origin) or url.startswith("data:") or url == "about:blank"):
                found.append(f"request outside the page: {url}")
        return found


class Shot:
    """A reading of the game's picture, as the window tests' screenshots are."""

    def __init__(self, game):
        self.game = game


class Session:
    """The page served from its folder and open in a fresh browser: what the
    tests need, with the checks every test makes on the way out (no console
    error, no request outside the page's folder). With `copy`, the folder
    served is a copy of the page's, in `folder`, that a check may change."""

    def __init__(self, args, ratio=1, copy=False):
        self.args = args
        self.ratio = ratio
        self.copy = copy

    def __enter__(self):
        self.folder = self.args.page
        if self.copy:
            self.folder = os.path.join(tempfile.mkdtemp(prefix="miravolt-page-"), "page")
            shutil.copytree(self.args.page, self.folder)
        self.server = serve.start(self.folder)
        self.browser = Browser(self.ratio).__enter__()
        try:
            self.page = self.browser.new_page()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, exc_type, *rest):
        try:
            if exc_type is None:
                problems = self.page.problems(self.server.url)
                check(not problems, "the page had problems:\n  " + "\n  ".join(problems))
                outside = [p for p in self.server.requests
                           if p.split("?")[0].lstrip("/") not in ("", *os.listdir(self.folder))]
                check(not outside, f"requests for files not in the page's folder: {outside}")
        finally:
            self.browser.__exit__(None, None, None)
            self.stop_server()
            if self.copy:
                shutil.rmtree(os.path.dirname(self.folder), ignore_errors=True)
        return False

    def stop_server(self):
        """Ends the server and closes its port: the page's host is gone."""
        self.server.shutdown()
        self.server.server_close()

    def open(self, width=1280, height=800, mobile=False):
        """Loads the page in a viewport of this many CSS pixels at the
        browser's own ratio, on a phone (touch only) when `mobile`."""
        self.emulate(width, height, 0, mobile)
        self.page.navigate(self.server.url)

    def emulate(self, width, height, ratio, mobile=False):
        """The viewport's size; a ratio other than 0 is emulated (a browser
        zoom, which changes the ratio of a page already open)."""
        self.page.send("Emulation.setDeviceMetricsOverride",
                       {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": mobile})
        self.page.send("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})

    # The window tests' session calls, for their helpers (play.check_start,
    # play.ball_path and others): keys by xdotool's names.
    KEY_NAMES = {"Up": "ArrowUp", "Down": "ArrowDown"}

    def key(self, name):
        self.key_down(name)
        self.key_up(name)

    def key_down(self, name, repeat=False):
        self.page.key(self.KEY_NAMES.get(name, name), "keyDown", repeat)

    def key_up(self, name):
        self.page.key(self.KEY_NAMES.get(name, name), "keyUp")

    def game_picture(self):
        return self.page.game_picture()

    def poll(self, what, condition, within):
        """The first reading of the picture for which condition(shot) holds."""
        deadline = time.monotonic() + within
        while True:
            shot = self.game_picture()
            if condition(shot):
                return shot
            check(time.monotonic() < deadline, f"{what}: not seen within {within} s ({self.save(shot, what)})")
            time.sleep(0.02)

    def save(self, shot, name):
        path = os.path.join(self.args.out, name.replace(" ", "_") + ".ppm")
        shot.game.save_ppm(path)
        return path


def arguments(description):
    import argparse
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--page", required=True, help="the page's folder (index.html and what it loads)")
    parser.add_argument("--headless", required=True, help="miravolt-headless, for reference frames")
    parser.add_argument("--out", default=".", help="where pictures of a failure go")
    parser.add_argument("--cmake", default="cmake", help="cmake, for the page's build scripts")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    return args


def main(doc, checks):
    return run(arguments(doc), checks)


def run(args, checks):
    """Runs each (name, function(session)[, Session options]) in a session
    of its own; the exit status says whether all held."""
    failed = 0
    for name, function, *options in checks:
        started = time.monotonic()
        try:
            with Session(args, **(options[0] if options else {})) as s:
                function(s)
            print(f"ok   {name} ({time.monotonic() - started:.1f} s)")
        except Failure as e:
            failed += 1
            print(f"FAIL {name}: {e}")
    return 1 if failed else 0
