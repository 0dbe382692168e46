"""When the game cannot run, the page says why and what to do in one line,
in place of the help, with no uncaught error: opened from disk (naming a
way to serve the folder without the game's source too), its module
missing from the folder, a browser without WebAssembly; and with scripts
off, <noscript> says that the game needs JavaScript."""

import os
import shutil
import sys
import tempfile
import time

from tests.harness.checks import check
from tests.web import browser

SERVE = "serve this folder over http, for example with ./play --web"


def shown(page, url, before=None, scripts=True):
    """Loads url in page and returns the line the page shows, once it says
    more than how to play, with what the page had to say about itself."""
    if before:
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": before})
    page.send("Emulation.setScriptExecutionDisabled", {"value": not scripts})
    start = len(page.devtools.events)
    page.send("Page.navigate", {"url": url})
    page.devtools.wait_event("Page.loadEventFired", start=start, timeout=20)
    deadline = time.monotonic() + 5
    while True:
        state = page.evaluate("""[document.body.innerText.trim(), document.getElementById('miravolt').hidden,
                                 document.getElementById('pad').hidden]""")
        if not state[0].startswith("Release"):
            break
        check(time.monotonic() < deadline, f"{url}: the page still says {state[0]!r} after 5 s")
        time.sleep(0.05)
    uncaught = [e["exceptionDetails"].get("exception", {}).get("description")
                for e in page.own_events("Runtime.exceptionThrown")]
    errors = [e["args"] for e in page.own_events("Runtime.consoleAPICalled") if e["type"] == "error"]
    check(not uncaught and not errors, f"{url}: uncaught {uncaught}, console errors {errors}")
    return state


def check_cannot_run(s):
    folder = tempfile.mkdtemp(prefix="miravolt-broken-")
    try:
        shutil.copytree(s.args.page, os.path.join(folder, "page"))
        os.remove(os.path.join(folder, "page", "miravolt.wasm"))
        server = browser.serve.start(os.path.join(folder, "page"))
        try:
            cases = [
                ("opened from disk", f"file://{os.path.abspath(s.args.page)}/index.html", None,
                 ["cannot load from a file on disk", SERVE, "python3 -m http.server"]),
                ("the module missing", server.url, None, ["could not load", "404", SERVE]),
                ("no WebAssembly", s.server.url, "delete window.WebAssembly", ["needs WebAssembly", "browser"]),
            ]
            for what, url, before, words in cases:
                text, canvas_hidden, pad_hidden = shown(s.browser.new_page(), url, before)
                check("\n" not in text and all(w in text for w in words),
                      f"{what}: the page says {text!r}, not one line with {words}")
                check(canvas_hidden and pad_hidden, f"{what}: the canvas or the buttons still show")
        finally:
            server.shutdown()
            server.server_close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    text = shown(s.browser.new_page(), s.server.url, scripts=False)[0]
    check("needs JavaScript" in text, f"with scripts off the page says {text!r}")


if __name__ == "__main__":
    sys.exit(browser.main(__doc__, [("the line that says why the game cannot run", check_cannot_run)]))
