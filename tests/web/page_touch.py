"""The page on an emulated phone (412 x 915 CSS pixels at ratio 2.625, touch
only): the two buttons under the canvas, large, that neither scroll, zoom
nor select; ↑ starts a game, a held ↓ charges and fires ball 0; the title
crisp at that odd ratio."""

import sys
import time

import browser
import page_look
from browser import check

xs = browser.xs
sys.path.insert(0, xs.PROJECT_DIR + "/tests/window")
import play as window_play  # noqa: E402

PHONE = (412, 915)
PHONE_RATIO = 2.625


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


def check_pad(s, status):
    s.open(*PHONE, mobile=True)
    page_look.check_crisp(s, page_look.title_frame(s.args), "phone")
    page = s.page
    pad = buttons(page)
    check(not pad["hidden"], "no touch buttons on a touch screen")
    keys = [(b["key"], b["text"]) for b in pad["buttons"]]
    check(keys == [("38", "↑"), ("40", "↓")], f"buttons are {keys}")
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
    stray = window_play.ball_path(s, ball=0, seconds=0.3, until_gone=False)
    page.touch("touchEnd", down["x"], down["y"] + 9)
    check(not stray, f"ball 0 left the lane while ↓ was held: {stray}")
    seen = window_play.ball_path(s, ball=0, seconds=4)
    falling = {x for x, y in seen if y > 1 and x > 15}
    # Held through at least 4 ticks: a charge of 4 drops it at x 41 or later.
    check(falling and min(falling) >= 41, f"ball 0 seen at {seen}: ↓ did not charge it")

    state = page.evaluate("[scrollX, scrollY, visualViewport.scale, String(getSelection())]")
    check(state == [0, 0, 1, ""], f"scroll, zoom and selection after the taps: {state}")


if __name__ == "__main__":
    args = browser.arguments(__doc__)
    status = xs.StatusLines(args)
    sys.exit(browser.run(args, [("touch buttons on a phone", lambda s: check_pad(s, status),
                                 {"ratio": PHONE_RATIO})]))
