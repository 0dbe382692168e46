"""A whole game on the page, shared and played back: no share link shows
until TIME OVER; then an <a id="share"> whose address is the page's own
with #replay=TOKEN, which copies itself when clicked (headless Chromium has
no share sheet); the headless driver's `replay TOKEN` ends in the picture
the page showed at TIME OVER; opening the link plays the game back at its
pace to that picture, which stays a few seconds before the title returns.
Two games of real time: two minutes."""

import random
import sys
import time

from tests.harness import game_view as view, replays
from tests.harness.checks import check
from tests.web import browser

GAME = 1017 * view.TICK
SHARE = "document.getElementById('share')"


def click(s, element):
    """A real click of the mouse in the middle of the element."""
    box = s.page.evaluate(f"(() => {{ const r = {element}.getBoundingClientRect(); "
                          "return [r.left + r.width / 2, r.top + r.height / 2]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        s.page.send("Input.dispatchMouseEvent", {"type": kind, "x": box[0], "y": box[1], "button": "left",
                                                 "clickCount": 1})


def play_share_and_watch(args):
    def run(s):
        s.open()
        s.key("Up")
        start = time.monotonic()
        rng = random.Random(31)
        while time.monotonic() - start < GAME - 1:
            s.key_down("Down")
            time.sleep(rng.uniform(0.05, 0.5))
            s.key_up("Down")
            time.sleep(rng.uniform(0.05, 0.6))
            check(not s.page.evaluate(SHARE), "a share link shows before TIME OVER")
        s.page.wait_for("the share link", SHARE, within=5)
        end = s.game_picture()
        href = s.page.evaluate(f"{SHARE}.href")
        prefix = f"{s.server.url}#replay="
        check(href.startswith(prefix), f"the link {href!r} is not the page's own address with #replay=")
        token = href[len(prefix):]
        print(f"  token of {len(token)} characters, a link of {len(href)}")
        check(len(href) < 2000, f"a link of {len(href)} characters")

        # No share sheet here: the link is copied, and the page says so.
        check(not s.page.evaluate("!!navigator.share"), "this Chromium has a share sheet: the copy is not tried")
        s.browser.devtools.send("Browser.grantPermissions", {
            "origin": s.server.url.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        click(s, SHARE)
        s.page.wait_for("the page saying it copied", f"{SHARE}.textContent === 'Link copied'")
        copied = s.page.evaluate("navigator.clipboard.readText()")
        check(copied == href, f"copied {copied!r}, not the link")

        want = replays.driver_end(args, token)
        count, first = end.game.differing(want)
        check(count == 0, f"the driver's end differs from the page's TIME OVER in {count} pixels, first {first} "
                          f"({s.save(end, 'page time over')})")

        # The link, opened afresh, plays the game back at its pace to the same end.
        s.page.send("Page.navigate", {"url": "about:blank"})
        s.page.wait_for("a blank page", "location.href === 'about:blank'")
        s.page.navigate(href)
        opened = time.monotonic()
        s.page.wait_for("the replay's line", "document.getElementById('help').textContent.startsWith('Replay')")
        time.sleep(GAME / 2)
        check(s.game_picture().game.differing(want)[0] > 0, "the replay ended within half a game")
        s.poll("the replay's end", lambda sh: sh.game.differing(want)[0] == 0, within=GAME)
        took = time.monotonic() - opened
        check(GAME - 3 < took < GAME + 5, f"the replay took {took:.1f} s, not about {GAME:.1f}")
        title = replays.driver_title(args)
        time.sleep(2)
        check(s.game_picture().game.differing(want)[0] == 0, "the replay's end did not stay")
        s.poll("the title after the replay", lambda sh: sh.game.differing(title)[0] == 0, within=5)
    return run


if __name__ == "__main__":
    args = browser.arguments(__doc__)
    sys.exit(browser.run(args, [("a game shared and played back", play_share_and_watch(args))]))
