"""A game on the page, played with real key events: Up starts it with the
pockets in their rows at a pixel a tick, Down fires a ball, a held Down
with the keyboard's auto-repeat fires one ball only, the arrows never
scroll the page while other keys keep their meaning, a key held while the
page loses the focus is released, nothing at all is scheduled on the
title screen or after "TIME OVER", and a stall is not made up in a burst."""

import sys
import threading
import time

from tests.harness import game_view as view
from tests.harness.checks import check
from tests.web import browser
from tests.window import play as window_play

# Counts the page's timers and animation frames, installed before its own
# script runs: what the page asks of the browser to wake it.
COUNT_WAKE_UPS = """
    window.wakeUps = {timeouts: 0, intervals: 0, frames: 0, pending: 0};
    window.tickTimes = [];
    const setT = window.setTimeout, clearT = window.clearTimeout, pending = new Set();
    window.setTimeout = (f, ...rest) => {
        ++wakeUps.timeouts;
        const id = setT(() => {
            pending.delete(id); wakeUps.pending = pending.size; window.tickTimes.push(performance.now()); f();
        }, ...rest);
        pending.add(id); wakeUps.pending = pending.size;
        return id;
    };
    window.clearTimeout = (id) => { pending.delete(id); wakeUps.pending = pending.size; clearT(id); };
    const setI = window.setInterval;
    window.setInterval = (...a) => { ++wakeUps.intervals; return setI(...a); };
    const raf = window.requestAnimationFrame;
    window.requestAnimationFrame = (...a) => { ++wakeUps.frames; return raf(...a); };
"""


def started(s, status):
    s.open()
    return window_play.check_start(s, status)


def check_game(s, status):
    started(s, status)
    window_play.check_speed(s)
    window_play.check_shot(s)


def check_held_down(s, status):
    """Down held for 1.2 s, repeating every 33 ms from 200 ms on as a
    keyboard does: ball 0 alone leaves the lane, charged for the whole hold."""
    started(s, status)
    s.key_down("Down")
    stop = threading.Event()

    def repeat():
        time.sleep(0.2)
        while not stop.wait(0.033):
            s.key_down("Down", repeat=True)

    repeater = threading.Thread(target=repeat)
    repeater.start()
    try:
        stray = window_play.ball_path(s, ball=0, seconds=1.2, until_gone=False)
    finally:
        stop.set()
        repeater.join()
        s.key_up("Down")
    check(not stray, f"ball 0 left the lane while Down was held: {stray}")
    seen = window_play.ball_path(s, ball=0, seconds=4)
    check(seen and max(x for x, _ in seen) >= 73,
          f"ball 0 seen at {seen}: not charged through the hold, or fired by a repeat")


def check_scrolling(s, status):
    """On a page made taller than the window, End scrolls it (keys keep their
    browser meaning) and the arrows, held and repeated, do not."""
    s.open()
    page = s.page
    page.evaluate("document.body.appendChild(Object.assign(document.createElement('div'), "
                  "{style: 'height: 5000px'})), 0")
    page.tap_key("End")
    page.wait_for("End scrolling the page to its end",
                  "scrollY + innerHeight >= document.documentElement.scrollHeight - 1")
    page.evaluate("scrollTo({top: 0, behavior: 'instant'})")
    page.wait_for("scrolled back", "scrollY === 0")
    for name in ("ArrowDown", "ArrowUp"):
        page.key(name, "keyDown")
        for _ in range(5):
            page.key(name, "keyDown", repeat=True)
        page.key(name, "keyUp")
        time.sleep(0.3)  # a smooth scroll would have started by now
        check(page.evaluate("scrollY") == 0, f"{name} scrolled the page to {page.evaluate('scrollY')}")
    # The last arrow was Up: a game runs.
    s.poll("a game started by ArrowUp", lambda shot: status.reading(shot.game) is not None, within=3)


def check_focus_loss(s, status):
    """Down held, then another tab comes to the front: the page releases
    Down as the desktop window does, which fires ball 0, though no key-up
    ever came."""
    started(s, status)
    s.key_down("Down")
    time.sleep(0.3)
    other = s.browser.devtools.send("Target.createTarget", {"url": "about:blank"})["targetId"]
    try:
        s.page.wait_for("the page losing the focus", "!document.hasFocus()")
    finally:
        s.browser.devtools.send("Target.closeTarget", {"targetId": other})
        s.browser.devtools.send("Target.activateTarget", {"targetId": s.page.target})
    s.page.wait_for("the page in front again", "document.visibilityState === 'visible'")
    seen = window_play.ball_path(s, ball=0, seconds=4)
    check(any(y == 1 for _, y in seen), f"ball 0 was not fired by the focus loss: seen at {seen}")
    s.key_up("Down")  # the real key-up, late: nothing more happens


def check_idle(s, status):
    """No timer and no animation frame on the title screen; one timeout per
    tick in a game; a whole game of 1017 ticks (run on virtual time), and
    none after "TIME OVER"."""
    s.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_WAKE_UPS})
    s.open()
    page = s.page
    # From here on: the test's own wait for the first picture used frames.
    page.evaluate("Object.assign(wakeUps, {timeouts: 0, intervals: 0, frames: 0}), 0")
    time.sleep(1.0)
    title = page.evaluate("wakeUps")
    check(title == {"timeouts": 0, "intervals": 0, "frames": 0, "pending": 0},
          f"on the title screen the page asked to be woken: {title}")
    s.key("Up")
    # On virtual time the browser runs the timers as fast as it can, with
    # performance.now() telling virtual time: 62 s of it, a whole game.
    start = len(page.devtools.events)
    page.send("Emulation.setVirtualTimePolicy", {"policy": "advance", "budget": 62000})
    page.devtools.wait_event("Emulation.virtualTimeBudgetExpired", timeout=60, start=start)
    over = page.evaluate("wakeUps")
    check(over == {"timeouts": 1017, "intervals": 0, "frames": 0, "pending": 0},
          f"after a whole game (1017 ticks, one timeout each, none left): {over}")
    before = page.game_picture().game
    time.sleep(0.5)
    after = page.game_picture().game
    check(before.rgb == after.rgb, "the picture changed after TIME OVER")
    check(page.evaluate("wakeUps") == over, f"woken after TIME OVER: {page.evaluate('wakeUps')}")


def check_stall(s, status):
    """The page's thread held up for half a second (8 periods) in a game:
    the tick that was due runs when it can, and the next ones follow 60 ms
    apart from there, not in a burst that makes up the lost time."""
    s.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_WAKE_UPS})
    started(s, status)
    page = s.page
    page.evaluate("setTimeout(() => { const t = performance.now(); while (performance.now() - t < 500); }, 0), 0")
    time.sleep(1.0)
    times = page.evaluate("tickTimes")
    gaps = [b - a for a, b in zip(times, times[1:])]
    stall = max(range(len(gaps)), key=gaps.__getitem__)
    check(gaps[stall] > 400, f"no stall seen between ticks: {gaps}")
    after = gaps[stall + 1:]
    # From the first tick after the stall the ticks keep to a 60 ms grid: a
    # late timer may put one tick behind it (and the next back on it), but
    # none comes before its place, as a burst making up lost time would.
    resumed = times[stall + 1]
    early = [k for k, t in enumerate(times[stall + 1:]) if t - resumed < k * 60 - 15]
    check(len(after) >= 5 and not early,
          f"after a {gaps[stall]:.0f} ms stall the ticks came {[round(g) for g in after]} ms apart")


def main():
    args = browser.arguments(__doc__)
    status = view.StatusLines(args)
    checks = [("Up starts a game; pockets move; Down fires", check_game),
              ("held Down with auto-repeat fires one ball", check_held_down),
              ("arrows do not scroll, other keys do", check_scrolling),
              ("a key held when the focus goes is released", check_focus_loss),
              ("nothing scheduled on the title or after TIME OVER", check_idle),
              ("a stall is not made up in a burst", check_stall)]
    return browser.run(args, [(name, lambda s, fn=fn: fn(s, status)) for name, fn in checks])


if __name__ == "__main__":
    sys.exit(main())
