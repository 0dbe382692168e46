"""The page on phones, touch only: in portrait the game in the middle of the
room above two large buttons along the bottom; in landscape the game as
tall as the screen with ↑ at the left edge and ↓ at the right; crisp, whole
and unscrolled in both. The buttons neither scroll, zoom nor select; ↑
starts a game and a held ↓ charges and fires ball 0, also while other
fingers are down on the play area; no swipe or pull over the play area
takes the page anywhere, and no storm of touches logs an error."""

import random
import sys
import time

from tests.harness import game_view as view
from tests.harness.checks import check
from tests.web import browser, page_look
from tests.window import play as window_play

PHONE = (412, 915)
PHONE_RATIO = 2.625
# The phone the layout was tried on, held both ways, at its ratio of 3.
PORTRAIT = (390, 844)
LANDSCAPE = (844, 390)
RATIO = 3
THUMB_REACH = 48  # CSS pixels from the bottom edge (portrait) or a side edge (landscape)


def buttons(page):
    return page.evaluate("""(() => {
        const canvas = document.getElementById('miravolt').getBoundingClientRect();
        const pad = document.getElementById('pad');
        return {hidden: pad.hidden, canvasBottom: canvas.bottom, viewHeight: innerHeight,
                buttons: Array.from(pad.querySelectorAll('button')).map((b) => {
                    const r = b.getBoundingClientRect(), st = getComputedStyle(b);
                    return {key: b.dataset.key, text: b.textContent, x: r.left + r.width / 2,
                            y: r.top + r.height / 2, top: r.top, bottom: r.bottom, width: r.width,
                            height: r.height, touchAction: st.touchAction, userSelect: st.userSelect};
                })};
    })()""")


def geometry(page):
    """Where the canvas, its room and the buttons are, in CSS pixels, and
    how far the page could scroll."""
    return page.evaluate("""(() => {
        const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();
            return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                    x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2}; };
        const root = document.documentElement;
        return {canvas: box('miravolt'), stage: box('stage'), up: box('up'), down: box('down'),
                width: innerWidth, height: innerHeight, ratio: devicePixelRatio,
                zoom: document.getElementById('miravolt').width / 94,
                scrolls: [root.scrollWidth - innerWidth, root.scrollHeight - innerHeight]};
    })()""")


def check_whole(g, what):
    """The whole canvas in view, clear of both buttons, and nothing to scroll."""
    c = g["canvas"]
    check(c["left"] >= 0 and c["top"] >= 0 and c["right"] <= g["width"] and c["bottom"] <= g["height"],
          f"{what}: the canvas is not all in view: {c} in {g['width']}x{g['height']}")
    for name in ("up", "down"):
        b = g[name]
        apart = b["right"] <= c["left"] or b["left"] >= c["right"] or b["bottom"] <= c["top"] or b["top"] >= c["bottom"]
        check(apart, f"{what}: button {name} {b} covers the canvas {c}")
    check(g["scrolls"] == [0, 0], f"{what}: the page scrolls by {g['scrolls']}")


def check_centred(g, axis, what):
    """The canvas in the middle of its room along axis x or y, to the whole
    device pixel it must sit on."""
    c, room = g["canvas"], g["stage"]
    low, high = ("left", "right") if axis == "x" else ("top", "bottom")
    before, after = c[low] - room[low], room[high] - c[high]
    check(before >= -0.01 and after >= -0.01 and abs(before - after) <= 2,
          f"{what}: the canvas is not in the middle of its room along {axis}: {before:.2f} before, {after:.2f} after")


def check_portrait(g, what):
    check_whole(g, what)
    up, down, c = g["up"], g["down"], g["canvas"]
    for name, b in (("up", up), ("down", down)):
        check(b["bottom"] >= g["height"] - THUMB_REACH and b["top"] >= c["bottom"],
              f"{what}: button {name} {b} is not at the bottom, under the game")
    check(up["right"] <= down["left"], f"{what}: ↑ {up} is not left of ↓ {down}")
    check_centred(g, "x", what)
    check_centred(g, "y", what)


def check_landscape(g, what):
    check_whole(g, what)
    up, down, c = g["up"], g["down"], g["canvas"]
    check(up["left"] <= THUMB_REACH and up["right"] <= c["left"], f"{what}: ↑ {up} is not at the left edge")
    check(down["right"] >= g["width"] - THUMB_REACH and down["left"] >= c["right"],
          f"{what}: ↓ {down} is not at the right edge")
    # As tall as the screen allows: one zoom more would not fit its height.
    check(view.FORM_H * (g["zoom"] + 1) > g["height"] * g["ratio"],
          f"{what}: zoom {g['zoom']} leaves room for a taller game in {g['height']} CSS pixels")
    check_centred(g, "x", what)


def check_both_ways(s):
    """Portrait, turned to landscape and back, without a reload."""
    title = page_look.title_frame(s.args)
    s.open(*PORTRAIT, mobile=True)
    s.page.evaluate("window.marker = 1")
    for (w, h), check_layout in ((PORTRAIT, check_portrait), (LANDSCAPE, check_landscape), (PORTRAIT, check_portrait)):
        what = f"{'portrait' if h > w else 'landscape'} {w}x{h}"
        s.emulate(w, h, 0, mobile=True)
        s.page.wait_for("the new size", f"innerWidth === {w} && innerHeight === {h}")
        check_layout(geometry(s.page), what)
        page_look.check_crisp(s, title, what)
    check(s.page.evaluate("window.marker") == 1, "turning the phone reloaded the page")


def check_pad(s, status):
    s.open(*PHONE, mobile=True)
    page_look.check_crisp(s, page_look.title_frame(s.args), "phone")
    page = s.page
    pad = buttons(page)
    check(not pad["hidden"], "no touch buttons on a touch screen")
    keys = [(b["key"], b["text"]) for b in pad["buttons"]]
    check(keys == [("ArrowUp", "↑"), ("ArrowDown", "↓")], f"buttons are {keys}")
    for b in pad["buttons"]:
        check(b["top"] >= pad["canvasBottom"] and b["bottom"] <= pad["viewHeight"],
              f"button {b['text']} is not under the canvas in view: {b}")
        check(b["width"] >= 96 and b["height"] >= 60, f"button {b['text']} is small: {b['width']}x{b['height']}")
        check(b["touchAction"] == "none" and b["userSelect"] == "none",
              f"button {b['text']} lets the browser pan, zoom or select: {b}")
    up, down = pad["buttons"]

    # A double tap on ↑ zooms nothing and starts a game.
    for _ in range(2):
        page.touch("touchStart", up["x"], up["y"])
        page.touch("touchEnd", up["x"], up["y"])
        time.sleep(0.05)
    s.poll("status line of a new game", lambda shot: status.reading(shot.game) is not None, within=3)

    # ↓ held through some ticks, with the finger moving as fingers do.
    page.touch("touchStart", down["x"], down["y"])
    for dy in (3, 6, 9):
        time.sleep(0.1)
        page.touch("touchMove", down["x"], down["y"] + dy)
    check_ball_charged(s, lambda: page.touch("touchEnd", down["x"], down["y"] + 9))

    state = page.evaluate("[scrollX, scrollY, visualViewport.scale, String(getSelection())]")
    check(state == [0, 0, 1, ""], f"scroll, zoom and selection after the taps: {state}")


def check_ball_charged(s, lift):
    """With ↓ held since a moment ago: ball 0 stays in the lane until lift()
    lets ↓ go, then flies charged by the hold (at least 4 ticks)."""
    stray = window_play.ball_path(s, ball=0, seconds=0.3, until_gone=False)
    lift()
    check(not stray, f"ball 0 left the lane while ↓ was held: {stray}")
    seen = window_play.ball_path(s, ball=0, seconds=4)
    falling = {x for x, y in seen if y > 1 and x > 15}
    # Held through at least 4 ticks: a charge of 4 drops it at x 41 or later.
    check(falling and min(falling) >= 41, f"ball 0 seen at {seen}: ↓ did not charge it")


def check_two_fingers(s, status):
    """A finger lands on the play area and moves on throughout, as a thumb
    resting on the screen does: a second finger's tap on ↑ starts a game,
    and a second finger's hold on ↓ charges and fires ball 0. (The DevTools
    protocol lifts fingers only all at once, so both lift together.) Then a
    storm of three fingers anywhere, which must leave no button held and log
    no error."""
    s.open(*PORTRAIT, mobile=True)
    page = s.page
    g = geometry(page)
    cx, cy = g["canvas"]["x"], g["canvas"]["y"]
    up, down = (g["up"]["x"], g["up"]["y"]), (g["down"]["x"], g["down"]["y"])

    page.fingers("touchStart", [(1, cx, cy)])
    page.fingers("touchMove", [(1, cx + 30, cy)])
    page.fingers("touchStart", [(1, cx + 30, cy), (2, *up)])
    page.fingers("touchMove", [(1, cx + 60, cy + 5), (2, *up)])
    page.fingers("touchEnd", [])
    s.poll("status line of a game started by a second finger", lambda shot: status.reading(shot.game) is not None,
           within=3)

    page.fingers("touchStart", [(1, cx, cy)])
    page.fingers("touchMove", [(1, cx - 30, cy)])
    page.fingers("touchStart", [(1, cx - 30, cy), (2, *down)])
    for k in range(1, 4):
        time.sleep(0.1)
        page.fingers("touchMove", [(1, cx - 30 + 25 * k, cy + 15 * k), (2, *down)])
    check_ball_charged(s, lambda: page.fingers("touchEnd", []))

    spots = [(cx, cy), up, down, (g["canvas"]["left"] + 3, g["canvas"]["top"] + 3), (g["width"] / 2, g["height"] - 4)]
    rng = random.Random(7)
    down_now = {}
    place = lambda: (lambda x, y: (x + rng.uniform(-20, 20), min(g["height"] - 1, y + rng.uniform(-20, 20))))(
        *rng.choice(spots))
    for _ in range(300):
        roll = rng.random()
        if down_now and roll < 0.2:
            page.fingers("touchEnd", [])
            down_now = {}
            continue
        if not down_now or (roll < 0.45 and len(down_now) < 3):
            down_now[min({1, 2, 3} - set(down_now))] = place()
            kind = "touchStart"
        else:
            down_now = {i: (x + rng.uniform(-15, 15), y + rng.uniform(-15, 15)) for i, (x, y) in down_now.items()}
            kind = "touchMove"
        page.fingers(kind, [(i, x, y) for i, (x, y) in sorted(down_now.items())])
    page.fingers("touchEnd", [])
    page.settle()
    held = page.evaluate("document.querySelectorAll('#pad .held').length")
    check(held == 0, f"{held} buttons still held after every finger lifted")


def check_swipes(s):
    """Swipes across the play area, sideways both ways (history), down from
    its top (pull to refresh) and a pinch: the page stays, unscrolled and
    unzoomed."""
    s.open(*PORTRAIT, mobile=True)
    page = s.page
    url = page.evaluate("location.href")
    page.evaluate("window.marker = 1")
    c = geometry(page)["canvas"]
    y = c["y"]
    strokes = [[(1, c["left"] + 2 + k * 40, y)] for k in range(9)]  # left to right
    strokes += [[(1, c["right"] - 2 - k * 40, y)] for k in range(9)]  # right to left
    strokes += [[(1, c["x"], c["top"] + 2 + k * 30)] for k in range(9)]  # down
    pinch = [[(1, c["x"] - 10 - k * 15, y), (2, c["x"] + 10 + k * 15, y)] for k in range(8)]
    for points in (strokes[:9], strokes[9:18], strokes[18:], pinch):
        page.fingers("touchStart", points[0])
        for p in points[1:]:
            page.fingers("touchMove", p)
        page.fingers("touchEnd", [])
        time.sleep(0.3)
    page.settle()
    state = page.evaluate("[location.href, window.marker, scrollX, scrollY, visualViewport.scale]")
    check(state == [url, 1, 0, 0, 1], f"after the swipes: address, marker, scroll and zoom are {state}")


if __name__ == "__main__":
    args = browser.arguments(__doc__)
    status = view.StatusLines(args)
    sys.exit(browser.run(args, [("touch buttons on a phone", lambda s: check_pad(s, status), {"ratio": PHONE_RATIO}),
                                ("portrait and landscape", check_both_ways, {"ratio": RATIO}),
                                ("two fingers at once, and a storm", lambda s: check_two_fingers(s, status),
                                 {"ratio": RATIO}),
                                ("swipes over the play area", check_swipes, {"ratio": RATIO})]))
