"""The page as it first shows: title, icon, canvas and help line, the folder
it loads from (what the page and its offline worker ask for, and nothing
else), and the title screen pixel for pixel as the headless driver draws
it, each canvas pixel one solid square of screen pixels in the middle of
the game's room at every devicePixelRatio, after a browser zoom and after
a resize."""

import os
import sys

from tests.harness import game_view as view
from tests.harness.checks import check, Failure
from tests.web import browser
from tests.window import look as window_look


def check_page(s):
    s.open()
    page = s.page
    check(page.evaluate("document.title") == "Miravolt", f"title is {page.evaluate('document.title')!r}")
    canvas = page.evaluate("""(() => { const c = document.querySelector('canvas');
        return [c.id, getComputedStyle(document.body).backgroundColor, document.querySelectorAll('canvas').length]; })()""")
    check(canvas == ["miravolt", "rgb(0, 0, 0)", 1], f"canvas id, page background, canvases: {canvas}")
    help_line = page.evaluate("document.getElementById('help').innerText")
    check("↑" in help_line and "↓" in help_line, f"no line on how to play: {help_line!r}")
    check(page.evaluate("document.getElementById('pad').hidden"), "touch buttons show on a desktop")

    # The icon is the window icon, read back pixel for pixel.
    icon = page.evaluate("""new Promise((done) => {
        const img = new Image();
        img.onload = () => {
            const c = document.createElement('canvas'); c.width = img.width; c.height = img.height;
            const g = c.getContext('2d'); g.drawImage(img, 0, 0);
            done([img.width, img.height, Array.from(g.getImageData(0, 0, img.width, img.height).data)]);
        };
        img.onerror = () => done(null);
        img.src = document.querySelector('link[rel=icon]').href;
    })""")
    check(icon and icon[:2] == [32, 32], f"icon is {icon and icon[:2]}, not 32x32")
    d = icon[2]
    got = [(d[i + 3] << 24) | (d[i] << 16) | (d[i + 1] << 8) | d[i + 2] for i in range(0, len(d), 4)]
    want = window_look.expected_icon()
    wrong = [(i % 32, i // 32) for i, (p, q) in enumerate(zip(got, want)) if p != q]
    check(not wrong, f"icon differs from the window icon at {len(wrong)} pixels, first {wrong[:3]}")

    # The folder holds what the page and its offline worker load and
    # nothing else; the worker keeps every file but itself.
    kept = page.evaluate("""navigator.serviceWorker.ready.then(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        return [names.length, (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1))];
    })""")
    asked = {p.split("?")[0].lstrip("/") or "index.html" for p in s.server.requests}
    held = set(os.listdir(s.args.page))
    check(asked == held, f"the page loaded {sorted(asked)}; its folder holds {sorted(held)}")
    check(kept[0] == 1 and sorted(kept[1]) == sorted(held - {"worker.js"}),
          f"the offline caches ({kept[0]}) hold {sorted(kept[1])}; the folder holds {sorted(held)}")


def title_frame(args):
    return view.headless_frames(args, "load\nframe {dir}/title.png\n", ["title.png"])[0]


def check_crisp(s, title, what):
    """The canvas at the largest whole zoom that fits its room (the stage),
    placed on whole device pixels, and in a screenshot each of its pixels a
    solid z x z square of the title frame's colour."""
    page = s.page
    box = page.evaluate("""(() => {
        const c = document.getElementById('miravolt'), r = c.getBoundingClientRect();
        const room = document.getElementById('stage').getBoundingClientRect();
        return {ratio: devicePixelRatio, width: c.width, height: c.height, left: r.left, top: r.top,
                cssWidth: r.width, cssHeight: r.height, roomWidth: room.width, roomHeight: room.height};
    })()""")
    ratio = box["ratio"]
    z = box["width"] // view.FORM_W
    check((box["width"], box["height"]) == (view.FORM_W * z, view.FORM_H * z),
          f"{what}: backing store {box['width']}x{box['height']} is not 94x72 times a whole zoom")
    # Whole device pixels: the place and the size, to within layout's
    # rounding (to 1/64 of a CSS pixel).
    device = {k: box[k] * ratio for k in ("left", "top", "cssWidth", "cssHeight")}
    off = {k: v for k, v in device.items() if abs(v - round(v)) > ratio / 64 + 0.001}
    check(not off, f"{what}: canvas not on whole device pixels at ratio {ratio}: {off}")
    check((round(device["cssWidth"]), round(device["cssHeight"])) == (box["width"], box["height"]),
          f"{what}: canvas shows {device['cssWidth']:.2f}x{device['cssHeight']:.2f} device pixels "
          f"for a {box['width']}x{box['height']} backing store")
    # The largest zoom that fits: this one does, one more does not.
    room_w, room_h = box["roomWidth"] * ratio, box["roomHeight"] * ratio
    fits = lambda k: view.FORM_W * k <= room_w + 0.5 and view.FORM_H * k <= room_h + 0.5
    check(fits(z) or z == 1, f"{what}: zoom {z} does not fit {room_w:.0f}x{room_h:.0f} device pixels")
    check(not fits(z + 1), f"{what}: zoom {z + 1} would fit {room_w:.0f}x{room_h:.0f} device pixels too")

    shot = page.screenshot(os.path.join(s.args.out, "screen.png"))
    left, top = round(device["left"]), round(device["top"])
    want = title.scaled(z)
    for y in range(want.height):
        row = shot.rgb[((top + y) * shot.width + left) * 3:((top + y) * shot.width + left + want.width) * 3]
        wanted = want.rgb[y * want.width * 3:(y + 1) * want.width * 3]
        if row != wanted:
            x = next(i for i in range(0, len(wanted), 3) if row[i:i + 3] != wanted[i:i + 3]) // 3
            shot.save_ppm(os.path.join(s.args.out, f"{what.replace(' ', '_')}.ppm"))
            raise Failure(f"{what}: screen pixel ({left + x}, {top + y}) is {tuple(row[x * 3:x * 3 + 3])}, "
                                  f"not {tuple(wanted[x * 3:x * 3 + 3])}: canvas pixel ({x // z}, {y // z}) "
                                  f"at zoom {z}, ratio {ratio}")
    print(f"  {what}: ratio {ratio}, zoom {z}, canvas {box['width']}x{box['height']} at ({left}, {top})")


# Viewports in CSS pixels and the screen's ratio: laptops at 1.25 and 1.5,
# where pixel art most often blurs, and phones at 2.625 and 3.
RATIOS = [(1280, 800, 1), (1280, 800, 1.25), (1280, 800, 1.5), (1093, 614, 1.75), (1280, 800, 2),
          (412, 915, 2.625), (640, 400, 3)]


def check_title_at(width, height):
    def run(s):
        s.open(width, height)
        check_crisp(s, title_frame(s.args), f"{width}x{height} at {s.ratio}")
    return run


def check_zoom_and_resize(s):
    """A browser zoom to 150 % on a 1920x1080 screen at ratio 1: the ratio
    becomes 1.5 and the CSS viewport shrinks by as much; then a resize.
    Neither reloads the page."""
    title = title_frame(s.args)
    s.open(1920, 1080)
    s.page.evaluate("window.marker = 1")
    s.emulate(1280, 720, 1.5)
    s.page.wait_for("the new ratio", "devicePixelRatio === 1.5")
    check_crisp(s, title, "zoomed to 150 %")
    s.emulate(777, 555, 1.5)
    s.page.wait_for("the new size", "document.documentElement.clientWidth === 777")
    check_crisp(s, title, "resized to 777x555")
    check(s.page.evaluate("window.marker") == 1, "the page was reloaded")


if __name__ == "__main__":
    sys.exit(browser.main(__doc__, [("title, icon, canvas, help line and folder", check_page)] +
                          [(f"title frame, crisp at {w}x{h} and ratio {r}", check_title_at(w, h), {"ratio": r})
                           for w, h, r in RATIOS] +
                          [("crisp after a zoom and a resize", check_zoom_and_resize)]))
