#!/usr/bin/python3
"""The browser page's figures, in Debian's Chromium, headless, in one run.

  /usr/bin/python3 -m bench.web_figures --page build/web/web/page
                                        [--seconds S] [--rounds R] [--loads N] [--no-game]
                                        [--compare OTHER_PAGE]

  size          every file of the page's folder, uncompressed (and gzipped,
                as a web host would send it)
  first picture performance.now() of the page's "miravolt-first-picture"
                mark, from navigation, over N loads (10), taken in turn:
                  online   a fresh browser each time, from the server
                  offline  a fresh tab of one browser that visited the
                           page once, its server since stopped: from the
                           offline worker's cache
                  other    with --compare, another build's page folder
                           (an older one, say), online as above
  whole game    one game of 1017 ticks in a foreground tab on real time: the
                time from the Up release to the tick that ends it, against
                1017 x 60 ms = 61.02 s, and each tick's lateness against
                its place on the grid (Up + n x 60 ms)
  CPU           user + system time of all of Chromium's processes per second
                of wall time (/proc/PID/stat), for S seconds (15) each, R
                rounds (3), cases taken in turn:
                  title    the page on its title screen
                  game     the page in a running game
                  bare     web_bare_page.html: a canvas of the game's size
                           on which a 94 x 72 picture is put every 60 ms
                  blank    an empty page, the browser's own floor
                medians come last.
The viewport is 1280 x 800 CSS pixels at ratio 1 (zoom 10, a 940 x 720
canvas). Each case runs in a fresh browser, so none inherits another's state.
"""

import argparse
import gzip
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("web_figures.py: run it from the project's root as: python3 -m bench.web_figures ...")
from tests.harness import build_folders  # noqa: E402
from tests.harness.launch import run_bench  # noqa: E402
from tests.harness.proc_readings import per_second, session_cpu_seconds  # noqa: E402
from tests.harness.stats import median, p99  # noqa: E402
from tests.web import browser  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

WIDTH, HEIGHT = 1280, 800
TICK_MS = 60
GAME_TICKS = 1017
SETTLE_S = 2.0

# Records when the page's timers run, before the page's own script: the
# moment of the Up release and the start of every tick's timeout.
RECORD_TICKS = """
    window.benchTicks = [];
    addEventListener('keyup', (e) => { if (e.key === 'ArrowUp') window.benchUp = performance.now(); }, true);
    const setT = window.setTimeout;
    window.setTimeout = (f, ...rest) => setT(() => { benchTicks.push(performance.now()); f(); }, ...rest);
"""


class Case:
    """One fresh browser with one page open, served from `folder`."""

    def __init__(self, folder, path="", init_script=None):
        self.folder, self.path, self.init_script = folder, path, init_script

    def __enter__(self):
        self.server = browser.serve.start(self.folder)
        self.browser = browser.Browser().__enter__()
        self.page = self.browser.new_page()
        self.page.send("Emulation.setDeviceMetricsOverride",
                       {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 0, "mobile": False})
        if self.init_script:
            self.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": self.init_script})
        start = len(self.browser.devtools.events)
        self.page.send("Page.navigate", {"url": self.server.url + self.path})
        self.browser.devtools.wait_event("Page.loadEventFired", start=start, timeout=20)
        return self

    def __exit__(self, *exc):
        self.browser.__exit__(*exc)
        self.server.shutdown()
        return False

    def cpu_ms_per_s(self, seconds):
        """Every process of the browser's session (it leads its own)."""
        return per_second(seconds, {"cpu": lambda: session_cpu_seconds(self.browser.pid)})["cpu"] * 1000

    def press_up(self):
        self.page.key("ArrowUp", "keyDown")
        self.page.key("ArrowUp", "keyUp")


def page_size(folder):
    rows = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


FIRST_PICTURE = "performance.getEntriesByName('miravolt-first-picture')"


def first_picture_online(page_folder):
    with Case(page_folder) as c:
        c.page.wait_for("the first picture", f"{FIRST_PICTURE}.length")
        return c.page.evaluate(f"{FIRST_PICTURE}[0].startTime")


def first_pictures(page_folder, loads, other_folder=None):
    """{online, offline[, other]: first-picture times}, the loads of each taken in turn."""
    online, offline, other = [], [], []
    with Case(page_folder) as away:
        away.page.wait_for("the first picture", f"{FIRST_PICTURE}.length")
        away.page.evaluate("navigator.serviceWorker.ready.then(() => true)")
        time.sleep(SETTLE_S)  # the worker keeps the page's files
        away.server.shutdown()
        away.server.server_close()
        for _ in range(loads):
            online.append(first_picture_online(page_folder))
            if other_folder:
                other.append(first_picture_online(other_folder))
            page = away.browser.new_page()
            page.send("Emulation.setDeviceMetricsOverride",
                      {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 0, "mobile": False})
            page.navigate(away.server.url)
            offline.append(page.evaluate(f"{FIRST_PICTURE}[0].startTime"))
            away.browser.devtools.send("Target.closeTarget", {"targetId": page.target})
    return {"online": online, "offline": offline, **({"other": other} if other_folder else {})}


def whole_game(page_folder):
    with Case(page_folder, init_script=RECORD_TICKS) as c:
        c.page.wait_for("the first picture", "performance.getEntriesByName('miravolt-first-picture').length")
        time.sleep(SETTLE_S)
        c.press_up()
        time.sleep(GAME_TICKS * TICK_MS / 1000 + 2)
        up = c.page.evaluate("window.benchUp")
        ticks = c.page.evaluate("benchTicks")
    late = [t - (up + (n + 1) * TICK_MS) for n, t in enumerate(ticks)]
    return up, ticks, late


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the page's folder (build/web/web/page)")
    parser.add_argument("--seconds", type=float, default=15)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--loads", type=int, default=10)
    parser.add_argument("--no-game", action="store_true", help="leave out the 61 s whole game")
    parser.add_argument("--compare", metavar="OTHER_PAGE", help="another build's page folder, whose first "
                        "picture online is measured in turn with this one's")
    args = parser.parse_args()
    build_folders.file_in(args.page, "index.html", build_folders.PAGE_BUILD, "--page")
    if args.compare:
        build_folders.file_in(args.compare, "index.html", "name another build's page folder", "--compare")
    build_folders.tools({browser.CHROMIUM: "chromium"})

    rows = page_size(args.page)
    total, total_gz = sum(r[1] for r in rows), sum(r[2] for r in rows)
    print("page size (bytes, uncompressed / gzip -9):")
    for name, raw, gz in rows:
        print(f"  {name:16} {raw:7} / {gz:6}")
    print(f"  {'total':16} {total:7} / {total_gz:6}  ({total / 1024:.1f} KiB / {total_gz / 1024:.1f} KiB)")

    for name, times in first_pictures(args.page, args.loads, args.compare).items():
        print(f"first picture after navigation, {name:7}, {len(times)} loads: median {median(times):.1f} ms,"
              f" min {min(times):.1f}, max {max(times):.1f}", flush=True)

    if not args.no_game:
        up, ticks, late = whole_game(args.page)
        span = ticks[-1] - up if ticks else float("nan")
        print(f"whole game: {len(ticks)} ticks in {span:.1f} ms, {span - GAME_TICKS * TICK_MS:+.1f} ms against "
              f"{GAME_TICKS * TICK_MS} ms; lateness p50 {median(late):.2f} / p99 {p99(late):.2f}"
              f" / max {max(late):.2f} ms", flush=True)

    bare_folder = tempfile.mkdtemp(prefix="miravolt-bare-")
    try:
        shutil.copy(os.path.join(HERE, "web_bare_page.html"), os.path.join(bare_folder, "index.html"))
        with open(os.path.join(bare_folder, "blank.html"), "w") as f:
            f.write("<!DOCTYPE html><title>blank</title><link rel=icon href='data:,'><body style='background:#000'>")
        zoom = 10
        results = {"title": [], "game": [], "bare": [], "blank": []}
        for r in range(args.rounds):
            with Case(args.page) as c:
                c.page.wait_for("the first picture", "performance.getEntriesByName('miravolt-first-picture').length")
                zoom = c.page.evaluate("document.getElementById('miravolt').width / 94")
                time.sleep(SETTLE_S)
                results["title"].append(c.cpu_ms_per_s(args.seconds))
                c.press_up()
                time.sleep(1)
                results["game"].append(c.cpu_ms_per_s(args.seconds))
            with Case(bare_folder, f"?zoom={zoom}") as c:
                time.sleep(SETTLE_S)
                results["bare"].append(c.cpu_ms_per_s(args.seconds))
            with Case(bare_folder, "blank.html") as c:
                time.sleep(SETTLE_S)
                results["blank"].append(c.cpu_ms_per_s(args.seconds))
            print(f"round {r + 1}: " + ", ".join(f"{k} {v[-1]:.1f}" for k, v in results.items()) + " ms/s",
                  flush=True)
    finally:
        shutil.rmtree(bare_folder, ignore_errors=True)
    if not args.rounds:
        return 0
    med = {k: median(v) for k, v in results.items()}
    print(f"CPU, all of Chromium's processes, medians of {args.rounds} x {args.seconds:g} s at zoom {zoom}:")
    for k in results:
        print(f"  {k:6} {med[k]:6.1f} ms/s")
    print(f"  game / bare  {med['game'] / med['bare']:.2f}")
    print(f"  title - blank  {med['title'] - med['blank']:+.1f} ms/s")
    return 0


if __name__ == "__main__":
    run_bench(main)
