"""The page as an app: Chromium finds it installable, its manifest and icons
are the game's (the window icon at whole zoom, a maskable one inside the
mask's safe circle); after one visit it loads and plays with its server
gone; after a new build is deployed, the next visit still runs the old
build whole, the one after runs the new build whole, while a page of the
old build open in another tab runs on whole, its build's cache kept for it."""

import json
import os
import subprocess
import sys
import time

from tests.harness import game_process, pictures, game_view as view
from tests.harness.checks import check, Failure
from tests.web import browser
from tests.window import look as window_look, play as window_play


def worker_ready(page):
    """Waits until the page's offline worker is in charge of its folder."""
    state = page.evaluate("navigator.serviceWorker.ready.then((r) => r.active.state === 'activating' ? "
                          "new Promise((done) => r.active.addEventListener('statechange', () => done(r.active.state)))"
                          " : r.active.state)", timeout=20)
    check(state == "activated", f"the offline worker is {state}")


def check_installable(s):
    s.open()
    worker_ready(s.page)
    errors = s.page.send("Page.getInstallabilityErrors")["installabilityErrors"]
    check(errors == [], f"Chromium finds the page not installable: {errors}")
    manifest = s.page.send("Page.getAppManifest")
    check(not manifest.get("errors"), f"the manifest has errors: {manifest.get('errors')}")
    data = json.loads(manifest["data"])
    base = s.server.url
    got = {k: data.get(k) for k in ("name", "display", "background_color", "theme_color")}
    check(got == {"name": "Miravolt", "display": got["display"], "background_color": "#000000",
                  "theme_color": "#000000"} and got["display"] in ("standalone", "fullscreen"),
          f"the manifest says {got}")
    # Relative, so the folder works in any subfolder of any host.
    for key in ("start_url", "scope"):
        check(data.get(key) == "./", f"{key} is {data.get(key)!r}, not the page's own folder")
    icons = {(i["sizes"], i.get("purpose", "any")): i["src"] for i in data["icons"]}
    check(set(icons) == {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")},
          f"the manifest's icons are {sorted(icons)}")
    check(all("/" not in src for src in icons.values()), f"icons outside the page's folder: {icons}")
    # Search engines show the page's own description: the app's.
    described = s.page.evaluate("document.querySelector('meta[name=description]')?.content")
    check(described == data.get("description") and len(described or "") > 20,
          f"the page's description is {described!r}, the manifest's {data.get('description')!r}")

    art = pictures.Picture(32, 32, bytes(c for p in window_look.expected_icon()
                                         for c in ((p >> 16) & 255, (p >> 8) & 255, p & 255)))
    for (size, purpose), src in icons.items():
        side = int(size.split("x")[0])
        picture = pictures.read_png(os.path.join(s.args.page, src))
        check((picture.width, picture.height) == (side, side), f"{src} is {picture.width}x{picture.height}, not {size}")
        if purpose == "any":
            zoom = side // 32
        else:
            # The art grown by a whole factor, centred on black, its square
            # inside the circle of 80 % of the side that every mask keeps.
            zoom = max(z for z in range(1, side // 32 + 1) if 32 * z * 2 ** 0.5 <= 0.8 * side)
        at = (side - 32 * zoom) // 2
        grown = art.scaled(zoom)
        black = bytes(3 * side)
        rows = [black] * at + [black[:3 * at] + grown.rgb[y * grown.width * 3:(y + 1) * grown.width * 3]
                               + black[:3 * (side - at - grown.width)] for y in range(grown.height)]
        want = b"".join(rows + [black] * (side - at - grown.height))
        if picture.rgb != want:
            i = next(i for i in range(0, len(want), 3) if picture.rgb[i:i + 3] != want[i:i + 3]) // 3
            raise Failure(f"{src}: pixel ({i % side}, {i // side}) is {tuple(picture.rgb[3 * i:3 * i + 3])}, "
                                  f"not {tuple(want[3 * i:3 * i + 3])}: not the window icon at zoom {zoom}")


def check_offline(s, status):
    """One visit, the server stops, the page loads again and plays."""
    s.open()
    worker_ready(s.page)
    s.stop_server()
    s.page.navigate(s.server.url)
    check(s.page.evaluate("!!navigator.serviceWorker.controller"), "the page did not load through its worker")
    window_play.check_start(s, status)


def build_state(page):
    """What the page runs: the start of its help line, the size of the
    module it loaded, and the caches there are."""
    return page.evaluate("""(async () => [
        document.getElementById('help').textContent.split('.')[0],
        performance.getEntriesByName(new URL('miravolt.wasm', location).href).map((e) => e.decodedBodySize),
        (await caches.keys()).length])()""")


def load(page, url):
    """Loads url and waits for the game's first picture, through any page
    in between (a worker may answer with one that loads the address again)."""
    start = len(page.devtools.events)
    page.send("Page.navigate", {"url": url})
    page.devtools.wait_event("Page.loadEventFired", start=start, timeout=20)
    deadline = time.monotonic() + 10
    while True:
        try:
            if page.evaluate("performance.getEntriesByName('miravolt-first-picture').length"):
                break
        except Failure:
            pass  # the page went while it was asked
        check(time.monotonic() < deadline, "the game's first picture: not seen within 10 s")
        time.sleep(0.05)
    page.settle()


def new_build(s):
    """Another build in the served folder, as a deploy leaves it: a changed
    help line, a module with one more (custom) section, and the worker the
    build's own script writes for them."""
    path = os.path.join(s.folder, "index.html")
    with open(path, encoding="utf-8") as f:
        html = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(html.replace("Release ↑ to start.", "New build. Release ↑ to start."))
    with open(os.path.join(s.folder, "miravolt.wasm"), "ab") as f:
        f.write(b"\x00\x06\x03new\x01\x02")  # section 0, 6 bytes: the name "new" and 2 bytes
    subprocess.run([s.args.cmake, f"-DPAGE={s.folder}", f"-DWORKER={game_process.PROJECT_DIR}/web/worker.js", "-P",
                    f"{game_process.PROJECT_DIR}/web/worker_files.cmake"], check=True, capture_output=True, timeout=60)
    return os.path.getsize(os.path.join(s.folder, "miravolt.wasm"))


def check_update(s, status):
    s.open()
    worker_ready(s.page)
    old = build_state(s.page)
    check(old[0] == "Release ↑ to start" and old[2] == 1, f"the first visit runs {old}")
    # A second tab of the game, open through the deploy and the update.
    other = s.browser.new_page()
    load(other, s.server.url)
    check(build_state(other)[:2] == old[:2], f"a second tab runs {build_state(other)}, not {old}")
    new_size = new_build(s)

    # The visit after the deploy: the old build, whole, from its cache,
    # while the new one is fetched and kept beside it.
    load(s.page, s.server.url)
    check(build_state(s.page)[:2] == old[:2], f"the visit after a deploy runs {build_state(s.page)}, not {old}")
    deadline = time.monotonic() + 15
    while not s.page.evaluate("navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)"):
        check(time.monotonic() < deadline, "the new build's worker was not installed within 15 s")
        time.sleep(0.1)

    # The one after: the new build, whole; the page in the second tab runs
    # on, whole, on the old build, whose cache stays while that tab is open.
    load(s.page, s.server.url)
    new = build_state(s.page)
    check(new == ["New build", [new_size], 2], f"the second visit after a deploy runs {new}, "
                                                 f"not the new build (a {new_size}-byte module)")
    check(build_state(other) == [*old[:2], 2], f"the other tab now runs {build_state(other)}, not {old}")
    window_play.check_start(s, status)
    other.key("ArrowUp", "keyDown")
    other.key("ArrowUp", "keyUp")
    deadline = time.monotonic() + 3
    while status.reading(other.game_picture().game) is None:
        check(time.monotonic() < deadline, "the old build's game in the other tab did not start")
        time.sleep(0.05)


if __name__ == "__main__":
    args = browser.arguments(__doc__)
    status = view.StatusLines(args)
    sys.exit(browser.run(args, [("installable", check_installable),
                                ("plays offline after one visit", lambda s: check_offline(s, status)),
                                ("a new build runs whole on the second visit", lambda s: check_update(s, status),
                                 {"copy": True})]))
