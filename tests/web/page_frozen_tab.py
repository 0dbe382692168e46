"""A frozen background tab of the game holds nothing back: with a second
tab frozen (as a browser freezes a tab long in the background, through the
DevTools protocol's Page.setWebLifecycleState), the second visit after a
deploy still runs the new build whole. The frozen tab, woken after the new
build has taken over, gets its own build's files when it asks for them, so
that a tab frozen half loaded would finish loading its own build; it plays
on; its build's cache stays while it is open and goes once it is closed."""

import sys
import time

from tests.harness.checks import check
from tests.harness.game_view import StatusLines
from tests.web import browser, page_app
from tests.window import play as window_play

# What a page of the build loaded first gets for two of its files, asked
# for by the page itself: the start of index.html's help line and the
# module's size.
OWN_FILES = """(async () => {
    const page = await (await fetch('index.html')).text();
    const module = await (await fetch('miravolt.wasm')).arrayBuffer();
    return [page.includes('New build.') ? 'New build' : 'Release ↑ to start', module.byteLength];
})()"""


def worker_checks(server):
    """A list that gets an entry each time the server is asked for worker.js
    from now on."""
    asked = []
    record = server.record

    def recording(path):
        if path == "/worker.js":
            asked.append(path)
        record(path)
    server.record = recording
    return asked


def wait_until(what, condition, within):
    deadline = time.monotonic() + within
    while not condition():
        check(time.monotonic() < deadline, f"{what}: not seen within {within} s")
        time.sleep(0.1)


def check_frozen_tab(s, status):
    s.open()
    page_app.worker_ready(s.page)
    old = page_app.build_state(s.page)
    check(old[0] == "Release ↑ to start" and old[2] == 1, f"the first visit runs {old}")
    old_size = old[1][0]

    checks = worker_checks(s.server)
    frozen = s.browser.new_page()
    page_app.load(frozen, s.server.url)
    # A browser freezes a tab only after it has stayed in the background for
    # a while: the check for a new build that Chromium makes a second or two
    # after each load is over by then. (Frozen before it, a tab holds that
    # check, and every later one of the folder, even once woken: Chromium's
    # own, whatever the page does.)
    # The first visit had no worker yet, so this check is the second tab's.
    wait_until("Chromium's check for a new build after the second tab's load", lambda: len(checks) > 0, 10)
    frozen.send("Page.setWebLifecycleState", {"state": "frozen"})
    new_size = page_app.new_build(s)

    page_app.load(s.page, s.server.url)
    check(page_app.build_state(s.page)[:2] == old[:2],
          f"the visit after a deploy runs {page_app.build_state(s.page)}, not {old}")
    wait_until("the new build's worker installed",
               lambda: s.page.evaluate("navigator.serviceWorker.getRegistration().then((r) => !!r.waiting)"), 15)
    page_app.load(s.page, s.server.url)
    new = page_app.build_state(s.page)
    # Two caches: the frozen tab's build stays while that tab is open.
    check(new == ["New build", [new_size], 2], f"with a frozen tab open, the second visit after a deploy runs "
                                                f"{new}, not the new build (a {new_size}-byte module) beside the old")
    window_play.check_start(s, status)

    frozen.send("Page.setWebLifecycleState", {"state": "active"})
    check(page_app.build_state(frozen) == [*old[:2], 2], f"the woken tab runs {page_app.build_state(frozen)}")
    got = frozen.evaluate(OWN_FILES)
    check(got == ["Release ↑ to start", old_size],
          f"the woken tab, of the old build, now gets {got} for its own files, not its build's")
    frozen.tap_key("ArrowUp")
    wait_until("the old build's game in the woken tab",
               lambda: status.reading(frozen.game_picture().game) is not None, 3)
    problems = frozen.problems(s.server.url)
    check(not problems, "the woken tab had problems:\n  " + "\n  ".join(problems))

    # Closed, its build is no longer needed: the next load deletes it. The
    # close is done only once the browser no longer lists the tab.
    devtools = s.browser.devtools
    devtools.send("Target.closeTarget", {"targetId": frozen.target})
    wait_until("the frozen tab closed", lambda: frozen.target not in
               [t["targetId"] for t in devtools.send("Target.getTargets")["targetInfos"]], 10)
    page_app.load(s.page, s.server.url)
    wait_until("the old build's cache deleted", lambda: page_app.build_state(s.page) == ["New build", [new_size], 1],
               10)


if __name__ == "__main__":
    args = browser.arguments(__doc__)
    status = StatusLines(args)
    sys.exit(browser.run(args, [("a frozen tab holds no new build back", lambda s: check_frozen_tab(s, status),
                                 {"copy": True})]))
