"""Game pads and fullscreen on the page, in Chromium. The Gamepad API is
replaced, before the page's script runs, by a test double of its shape
(navigator.getGamepads and the gamepadconnected and gamepaddisconnected
events with pads of the standard mapping), which the test presses: Start
starts a game, the D-pad's Down held over three ticks and released fires a
ball, a quick tap of the south button fires one, the stick pushed down and
back fires one, and a pad unplugged while Down is held releases it. Nothing
is scheduled without a pad; with one, ten readings a second at most while
the title waits. A pad that cannot be read (no axes, no buttons, a button
whose state throws) or a list of pads that cannot be had never stops the
game's clock: each is left out with one console warning, and a good pad
beside them still plays. A double click on the picture toggles fullscreen;
a browser without the Fullscreen API shows and says nothing."""

import sys
import time

from tests.harness import game_view as view
from tests.harness.checks import check
from tests.web import browser
from tests.web.page_not_offline import warnings
from tests.web.page_play import COUNT_WAKE_UPS
from tests.window import play as window_play

# The Gamepad API's shape, driven by the test: plug(i), unplug(i),
# button(i, b, on), stick(i, y).
PADS = """
    window.fakePads = [null, null, null, null];
    Object.defineProperty(Navigator.prototype, "getGamepads",
        {value: () => window.fakePads.slice(), configurable: true});
    const announce = (type, pad) => { const e = new Event(type); e.gamepad = pad; dispatchEvent(e); };
    window.pads = {
        plug(i) {
            const pad = {index: i, id: "test pad", connected: true, mapping: "standard", timestamp: 0,
                         axes: [0, 0, 0, 0],
                         buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
            fakePads[i] = pad;
            announce("gamepadconnected", pad);
        },
        unplug(i) { const pad = fakePads[i]; fakePads[i] = null; pad.connected = false; announce("gamepaddisconnected", pad); },
        button(i, b, on) { Object.assign(fakePads[i].buttons[b], {pressed: on, touched: on, value: on ? 1 : 0}); },
        stick(i, y) { fakePads[i].axes[1] = y; },
        // As an extension or a page script may leave a pad: break(i, kind).
        break(i, kind) {
            const pad = fakePads[i];
            if (kind === "no axes") delete pad.axes;
            if (kind === "no buttons") delete pad.buttons;
            if (kind === "pressed throws") pad.buttons.forEach((b) => Object.defineProperty(b, "pressed",
                {get() { throw new Error("pressed is not for reading"); }}));
        },
        breakList() {
            Object.defineProperty(Navigator.prototype, "getGamepads",
                {value: () => { throw new Error("no pads for you"); }, configurable: true});
        },
        mendList() {
            Object.defineProperty(Navigator.prototype, "getGamepads",
                {value: () => window.fakePads.slice(), configurable: true});
        },
    };
"""

# What a script can do to the Gamepad API, each on the pad in its slot.
BROKEN_PADS = [(1, "no axes"), (2, "no buttons"), (3, "pressed throws")]

# The standard mapping's places.
SOUTH, START, DPAD_DOWN = 0, 9, 13


def hold(s, pad, button, seconds):
    s.page.evaluate(f"pads.button({pad}, {button}, true), 0")
    time.sleep(seconds)
    s.page.evaluate(f"pads.button({pad}, {button}, false), 0")


def check_pads(s, status):
    s.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_WAKE_UPS + PADS})
    s.open()
    page = s.page
    page.evaluate("Object.assign(wakeUps, {timeouts: 0, intervals: 0, frames: 0}), 0")
    time.sleep(1.0)
    quiet = page.evaluate("wakeUps")
    check(quiet == {"timeouts": 0, "intervals": 0, "frames": 0, "pending": 0},
          f"without a pad the title screen asked to be woken: {quiet}")
    page.evaluate("pads.plug(0), Object.assign(wakeUps, {timeouts: 0}), 0")
    time.sleep(2.0)
    reads = page.evaluate("wakeUps").get("timeouts")
    print(f"  2 s of title screen with a pad: {reads} timeouts")
    check(0 < reads <= 21, f"with a pad the title screen set {reads} timeouts in 2 s, not ten a second")
    hold(s, 0, START, 0.25)
    s.poll("a new game's status line after Start", lambda sh: status.reading(sh.game) in (61, 60, 59), within=3)
    hold(s, 0, DPAD_DOWN, 0.25)
    window_play.ball_fired(s, 0, "D-pad Down held over three ticks")
    # A tap shorter than a tick: the reading between ticks sees it.
    page.evaluate(f"pads.button(0, {SOUTH}, true), new Promise((done) => setTimeout(() => "
                  f"{{ pads.button(0, {SOUTH}, false); done(0); }}, 40))")
    window_play.ball_fired(s, 1, "a 40 ms tap of the south button")
    page.evaluate(f"pads.button(0, {DPAD_DOWN}, true), 0")
    time.sleep(0.25)
    page.evaluate("pads.unplug(0), 0")
    window_play.ball_fired(s, 2, "unplugged while Down was held")
    page.evaluate("pads.plug(1), pads.stick(1, 0.9), 0")
    time.sleep(0.25)
    page.evaluate("pads.stick(1, 0.1), 0")
    window_play.ball_fired(s, 0, "the stick pushed down and back")


def clock_runs(s, status, what):
    """The game's clock goes on: two readings down from the one shown now."""
    now = status.reading(s.game_picture().game)
    check(now is not None, f"{what}: no clock on the status line")
    s.poll(f"{what}: the clock going on from {now}", lambda sh: (status.reading(sh.game) or 99) <= now - 2,
           within=4)


def check_broken_pads(s, status):
    s.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": PADS})
    s.open()
    page = s.page
    page.evaluate("pads.plug(0), 0")
    hold(s, 0, START, 0.25)
    s.poll("a new game's status line after Start", lambda sh: status.reading(sh.game) in (61, 60, 59), within=3)
    for slot, kind in BROKEN_PADS:
        page.evaluate(f"pads.plug({slot}), pads.break({slot}, {kind!r}), 0")
        clock_runs(s, status, f"a pad with {kind}")
        said = [w for w in warnings(page) if f"game pad {slot}" in w]
        check(len(said) == 1, f"a pad with {kind}: the console said {said}, not one warning")
    page.evaluate("pads.breakList(), 0")
    clock_runs(s, status, "getGamepads throwing")
    said = warnings(page)
    check(len(said) == len(BROKEN_PADS) + 1 and "cannot be listed" in said[-1],
          f"getGamepads throwing: the console said {said}, not one more warning")
    print(f"  each left out with one warning, the clock going on: {said}")
    # The list back, the good pad beside the broken ones still plays.
    page.evaluate("pads.mendList(), 0")
    hold(s, 0, DPAD_DOWN, 0.25)
    window_play.ball_fired(s, 0, "the good pad's Down beside the broken pads")


def check_fullscreen(s, status):
    s.open()
    page = s.page
    box = page.evaluate("(() => { const r = document.getElementById('miravolt').getBoundingClientRect(); "
                        "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    for want in (True, False):
        double_click(page, *box)
        page.wait_for(f"fullscreen {'on' if want else 'off'} after a double click",
                      f"{'!!' if want else '!'}document.fullscreenElement")
    s.key("Up")  # the game's keys are untouched by it
    s.poll("a new game's status line", lambda sh: status.reading(sh.game) in (61, 60, 59), within=3)


def check_without_fullscreen(s, status):
    """As on an iPhone: no Fullscreen API, so a double click does nothing
    and says nothing (the session fails on any console error)."""
    s.page.send("Page.addScriptToEvaluateOnNewDocument", {"source":
                "delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen;"})
    s.open()
    page = s.page
    box = page.evaluate("(() => { const r = document.getElementById('miravolt').getBoundingClientRect(); "
                        "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    double_click(page, *box)
    page.settle()
    check(page.evaluate("document.fullscreenElement === null"), "fullscreen without the API")


def double_click(page, x, y):
    for count in (1, 2):
        for kind in ("mousePressed", "mouseReleased"):
            page.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": count})


def main():
    args = browser.arguments(__doc__)
    status = view.StatusLines(args)
    checks = [("pads through the Gamepad API", check_pads),
              ("pads that cannot be read never stop the clock", check_broken_pads),
              ("a double click toggles fullscreen", check_fullscreen),
              ("no Fullscreen API: nothing shows, nothing fails", check_without_fullscreen)]
    return browser.run(args, [(name, lambda s, fn=fn: fn(s, status)) for name, fn in checks])


if __name__ == "__main__":
    sys.exit(main())
