"""The game as a process under test: its command line options in the tests,
the environment it runs in, what its stderr may hold, and ending it with all
it started."""

import argparse
import os
import re
import signal
import subprocess

from tests.harness.checks import Failure, check


def arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--miravolt", required=True, help="the window program")
    parser.add_argument("--headless", required=True, help="miravolt-headless, for reference frames")
    parser.add_argument("--golden", required=True, help="folder of golden frames")
    parser.add_argument("--out", default=".", help="where screenshots of a failure go")
    parser.add_argument("--page", help="the page's folder, for the tests that play a replay there too")
    return parser.parse_args()


def end_group(proc, grace=2.0):
    """Ends a process started in a session of its own, and all it started."""
    if proc is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass
        try:
            proc.wait(timeout=grace)
            break
        except subprocess.TimeoutExpired:
            continue
    # Anything left in the group (a helper that outlived its parent).
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def game_environment(display, leak_check=True):
    """The environment the game runs in: only the X display, no Wayland or
    SDL driver choice inherited from whoever runs the tests. The test build
    turns leak reports off for the window program; `leak_check` turns them
    back on, without changing its exit status (see own_stderr). The search
    for leaks takes a few tenths of a second at exit, so runs that time the
    exit leave it off."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "DBUS_SESSION_BUS_ADDRESS",
                        "LSAN_OPTIONS")}
    if display is not None:
        env["DISPLAY"] = display
    if leak_check:
        env["LSAN_OPTIONS"] = "detect_leaks=1:exitcode=0"
    return env


PROJECT_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def own_stderr(stderr, program):
    """The program's own lines on stderr, once the sanitizers have been heard.

    Any memory error or undefined behaviour is a failure. SDL's libraries
    leave blocks behind at exit that nothing in the game can free (libdbus
    its connection buffer; Mesa's software renderer, loaded for SDL's choice
    of visual and unloaded by exit, so that LeakSanitizer names no module, a
    few more): their leak report is let through as long as no leak's stack
    passes through the game's own code."""
    check("ERROR: AddressSanitizer" not in stderr and "runtime error" not in stderr,
          f"a sanitizer found a fault:\n{stderr}")
    lines = stderr.splitlines()
    start = next((i for i, line in enumerate(lines) if "ERROR: LeakSanitizer" in line), None)
    if start is None:
        return lines
    report = lines[start:]
    ours = [f for f in report if re.match(r"\s+#\d+ ", f) and (program in f or PROJECT_DIR in f)]
    check(not ours, "the game's own code leaks:\n" + "\n".join(report))
    # The report opens with a blank line and a rule of "=" signs.
    while start > 0 and (not lines[start - 1].strip() or set(lines[start - 1]) == {"="}):
        start -= 1
    return lines[:start]


def run_without_window(args, env, within=5):
    """Runs the game where it must find no window to open: its exit status,
    its own stderr lines and its stdout, or a failure if it still runs
    `within` seconds later (unseen, somewhere)."""
    with subprocess.Popen([args.miravolt], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, start_new_session=True) as game:
        try:
            out, err = game.communicate(timeout=within)
        except subprocess.TimeoutExpired:
            os.killpg(game.pid, signal.SIGKILL)
            game.communicate()
            raise Failure(f"still running {within} s later: it found a video driver that shows nothing?") from None
    return game.returncode, own_stderr(err.decode(errors="replace"), args.miravolt), out


