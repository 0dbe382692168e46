"""When the page will not play offline, it says why in one console warning
and the game plays on: a host that changes a file of the build (a snippet
put into the page, a minified manifest), which the worker's SHA-256 check
refuses, so that no worker and no cache are left (or, on a deploy, the
build kept before stays in charge); and plain http on a host
other than localhost, where the browser offers no worker at all (the page
is loaded through the page's server standing as an http proxy, so that
Chromium takes it for another host)."""

import os
import sys
import time

from tests.harness.checks import check
from tests.harness.game_view import StatusLines
from tests.web import browser, page_app
from tests.window import play as window_play

NOT_OFFLINE = "Miravolt will not play offline: "


def warnings(page):
    return [" ".join(str(a.get("value", a.get("description"))) for a in e["args"])
            for e in page.own_events("Runtime.consoleAPICalled") if e["type"] == "warning"]


def one_warning(page, words, within=10):
    """The page's one console warning, once it has come; it must hold every
    one of `words`."""
    deadline = time.monotonic() + within
    while not warnings(page):
        check(time.monotonic() < deadline, f"no console warning within {within} s")
        time.sleep(0.1)
    time.sleep(0.5)  # room for a second one, which would be a fault
    said = warnings(page)
    check(len(said) == 1 and all(w in said[0] for w in words),
          f"the console says {said}, not one warning with {words}")


def change_file(folder, name, change):
    """Changes the file as a host would: change(bytes) gives its new bytes."""
    path = os.path.join(folder, name)
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(change(data))


def put_snippet(page):
    return page.replace(b"</body>", b"<script>/* the host's counter */</script>\n</body>")


def minify(text):
    return text.replace(b"\n", b"")


def changed_by_host(name, change, status):
    def check_changed(s):
        change_file(s.folder, name, change)
        s.open()
        one_warning(s.page, [NOT_OFFLINE, name, "SHA-256", "byte for byte"])
        kept = s.page.evaluate("""(async () => [
            !!(await navigator.serviceWorker.getRegistration()
               .then((r) => r && (r.installing || r.waiting || r.active))),
            (await caches.keys()).length])()""")
        check(kept == [False, 0], f"with {name} changed, worker and caches: {kept}")
        window_play.check_start(s, status)
    return check_changed


def check_changed_deploy(s, status):
    """A new build deployed with its page changed by the host: the build
    already kept stays in charge and says so."""
    s.open()
    page_app.worker_ready(s.page)
    page_app.new_build(s)
    change_file(s.folder, "index.html", put_snippet)
    page_app.load(s.page, s.server.url)
    one_warning(s.page, ["on the build it kept before", "index.html", "SHA-256", "byte for byte"])
    kept = s.page.evaluate("""(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        return [!!r.active, !!(r.installing || r.waiting), (await caches.keys()).length];
    })()""")
    check(kept == [True, False, 1], f"after the changed deploy, worker (active, new) and caches: {kept}")
    check(page_app.build_state(s.page)[0] == "Release ↑ to start", "the page does not run the build kept before")
    window_play.check_start(s, status)


def check_plain_http(s, status):
    # The folder's own server, asked as a proxy for http://miravolt.test/.
    proxy = browser.serve.start(s.args.page)
    try:
        devtools = s.browser.devtools
        context = devtools.send("Target.createBrowserContext",
                                {"proxyServer": proxy.url.removeprefix("http://").rstrip("/")})["browserContextId"]
        target = devtools.send("Target.createTarget", {"url": "about:blank", "browserContextId": context})["targetId"]
        session = devtools.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = browser.Page(devtools, session, target)
        page.navigate("http://miravolt.test/")
        check(page.evaluate("isSecureContext") is False, "http://miravolt.test/ is taken for a secure context")
        one_warning(page, [NOT_OFFLINE, "not a secure context"])
        page.tap_key("ArrowUp")
        deadline = time.monotonic() + 3
        while status.reading(page.game_picture().game) is None:
            check(time.monotonic() < deadline, "the game over plain http did not start")
            time.sleep(0.05)
        problems = page.problems("http://miravolt.test/")
        check(not problems, "the page over plain http had problems:\n  " + "\n  ".join(problems))
    finally:
        proxy.shutdown()
        proxy.server_close()


if __name__ == "__main__":
    args = browser.arguments(__doc__)
    status = StatusLines(args)
    sys.exit(browser.run(args, [
        ("a snippet put into the page",
         changed_by_host("index.html", put_snippet, status), {"copy": True}),
        ("a minified manifest",
         changed_by_host("miravolt.webmanifest", minify, status), {"copy": True}),
        ("a deploy whose page the host changed", lambda s: check_changed_deploy(s, status), {"copy": True}),
        ("plain http on another host", lambda s: check_plain_http(s, status)),
    ]))
