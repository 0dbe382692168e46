"""Replay links on the page: a link with #replay=TOKEN plays that game
back, with a line that says it is a replay and what it scored (the score
the headless driver ends the same token with); a key or a touch goes back
to the title, and Up then starts a game of one's own. Each bad token shows
one visible line that names its fault over the title screen, which stays.
No share link shows during a replay or a game. A link plays offline too."""

import re
import sys

from tests.harness import game_view as view, replays
from tests.harness.checks import check
from tests.web import browser, page_app

HELP = "document.getElementById('help').textContent"


def driver_score(args, token):
    import subprocess
    done = subprocess.run([args.headless], input=f"load\nreplay {token}\nstate\n".encode(), capture_output=True,
                          timeout=60)
    check(done.returncode == 0, f"the driver refused the token: {done.stderr.decode(errors='replace')}")
    return int(re.search(r" score=(\d+) ", done.stdout.decode()).group(1))


def open_link(s, token, mobile=False):
    s.emulate(1280, 800, 0, mobile)
    s.page.navigate(f"{s.server.url}#replay={token}")


def plays_back(args):
    def run(s):
        open_link(s, replays.GOOD)
        score = driver_score(args, replays.GOOD)
        check(s.page.evaluate(HELP) == f"Replay of a game that scored {score}. Any key or touch: back to the title.",
              f"the line says {s.page.evaluate(HELP)!r}")
        # It plays: the pockets move from one reading to the next.
        first = s.game_picture()
        s.poll("the replay moving on", lambda sh: sh.game.differing(first.game)[0] > 0, within=1)
        check(not s.page.evaluate("document.getElementById('share')"), "a share link shows during a replay")
        # A key goes back to the title; Up released starts a game of one's own.
        title, status = replays.driver_title(args), view.StatusLines(args)
        s.key_down("Up")
        s.poll("the title", lambda sh: sh.game.differing(title)[0] == 0, within=3)
        check("Replay" not in s.page.evaluate(HELP), "the replay's line stays after the replay")
        check(s.page.evaluate("location.hash") == "", "the address keeps the replay")
        s.key_up("Up")
        s.poll("one's own game", lambda sh: status.reading(sh.game) is not None, within=3)
        check(not s.page.evaluate("document.getElementById('share')"), "a share link shows during a game")
    return run


def touch_ends_it(args):
    def run(s):
        open_link(s, replays.GOOD, mobile=True)
        s.page.wait_for("the replay's line", f"{HELP}.startsWith('Replay of a game')")
        s.page.touch("touchStart", 640, 100)
        s.page.touch("touchEnd", 640, 100)
        title = replays.driver_title(args)
        s.poll("the title", lambda sh: sh.game.differing(title)[0] == 0, within=3)
    return run


def offline(args):
    """One visit, the server stops, and a replay link still plays."""
    def run(s):
        s.open()
        page_app.worker_ready(s.page)
        s.stop_server()
        s.page.send("Page.navigate", {"url": "about:blank"})
        s.page.wait_for("a blank page", "location.href === 'about:blank'")
        open_link(s, replays.GOOD)
        check(s.page.evaluate("!!navigator.serviceWorker.controller"), "the page did not load through its worker")
        s.page.wait_for("the replay's line", f"{HELP}.startsWith('Replay of a game')")
    return run


def refused(args, token, line):
    def run(s):
        open_link(s, token)
        said = s.page.evaluate(HELP)
        check(said == f"This replay link cannot be played: {line}.", f"the line says {said!r}")
        title = replays.driver_title(args)
        shot = s.game_picture()
        check(shot.game.differing(title)[0] == 0, f"not the title screen ({s.save(shot, 'after a bad token')})")
        check(s.page.evaluate("location.hash") == "", "the address keeps the bad token")
        # The next key takes the line away; the game is the page's own.
        s.key("Down")
        check("cannot be played" not in s.page.evaluate(HELP), "the line stays after a key")
    return run


if __name__ == "__main__":
    args = browser.arguments(__doc__)
    checks = [("a link plays back, a key ends it", plays_back(args)),
              ("a touch ends a replay", touch_ends_it(args)),
              ("a link plays offline", offline(args))]
    checks += [(f"{name} token refused", refused(args, token, line)) for name, token, line in replays.bad_tokens()]
    sys.exit(browser.run(args, checks))
