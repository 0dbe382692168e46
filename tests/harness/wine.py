"""The Windows program under Wine in a private X server, played and read
back as the Linux window is: the window tests' own Session, only starting
miravolt.exe through win/wine_run.sh, so each of their checks runs here
unchanged.

Wine's prefix, home and server socket stay in the folder given by
--wine-dir. A session ends everything it started in the prefix (wineserver
-k), so the next test starts on its own X server with nothing left over.
"""

import argparse
import os
import subprocess

from tests.harness.checks import Failure, run_checks
from tests.harness.game_process import game_environment
from tests.harness.game_view import StatusLines
from tests.harness.proc_readings import cpu_ticks, sample, wakeups
from tests.harness.x_session import Session

# Seconds from a close request to the end of the program. Without a window
# manager Wine waits 2 s for one to withdraw the window before it lets it go
# (winex11); with a window manager, or on Windows, it is at once.
CLOSE_WITHIN = 5


def arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--exe", required=True, help="miravolt.exe")
    parser.add_argument("--wine-run", required=True, help="win/wine_run.sh")
    parser.add_argument("--wine-dir", required=True, help="the folder Wine keeps everything in")
    parser.add_argument("--headless", required=True, help="miravolt-headless, for reference frames")
    parser.add_argument("--golden", required=True, help="folder of golden frames")
    parser.add_argument("--out", default=".", help="where screenshots of a failure go")
    parser.add_argument("--page", help="the page's folder, for the tests that play a replay there too")
    args = parser.parse_args()
    args.miravolt = args.exe  # for the window tests' checks, which name it so
    return args


def wine(args, *words, timeout=120, env=None):
    """Runs a Windows program (or "wineserver ...") in the prefix; its exit
    status, standard output and standard error."""
    done = subprocess.run([args.wine_run, args.wine_dir, *words], capture_output=True, timeout=timeout,
                          env=env if env is not None else game_environment(None, leak_check=False))
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")


def end_prefix(args):
    """Ends every process running in the prefix, and waits for it."""
    wine(args, "wineserver", "-k", timeout=30)
    wine(args, "wineserver", "-w", timeout=30)


def server_pid(wine_dir):
    """The prefix's wine server: the process whose working folder is its
    socket folder inside the Wine folder, or None."""
    tmp = os.path.realpath(os.path.join(wine_dir, "tmp"))
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/cwd").startswith(tmp + os.sep):
                with open(f"/proc/{entry}/comm") as f:
                    if f.read().startswith("wineserver"):
                        return int(entry)
        except OSError:
            continue
    return None


class WineSession(Session):
    def command(self):
        return [self.args.wine_run, self.args.wine_dir, self.args.exe]

    def start(self):
        # A wine server left from an earlier run may still serve another X display.
        end_prefix(self.args)
        return super().start()

    def __exit__(self, *exc):
        super().__exit__(*exc)
        end_prefix(self.args)
        return False

    def wineserver_pid(self):
        pid = server_pid(self.args.wine_dir)
        if pid is None:
            raise Failure("no wine server runs for the prefix")
        return pid


def main(doc, checks):
    """A test file: one X server and one game under Wine, the checks run on
    it in turn, each called as check(session, status_lines)."""
    args = arguments(doc)
    status = StatusLines(args)
    with WineSession(args, leak_check=False) as s:
        return run_checks([(name, lambda fn=fn: fn(s, status)) for name, fn in checks])


def idle(s, seconds):
    """Over `seconds`: the game's CPU ticks (10 ms each) and wake-ups (all
    threads), and the wine server's CPU ticks."""
    server = s.wineserver_pid()
    _, counted = sample(seconds, {"cpu": lambda: cpu_ticks(s.game.pid), "woken": lambda: wakeups(s.game.pid)[1],
                                  "server": lambda: cpu_ticks(server)})
    return counted["cpu"], counted["woken"], counted["server"]
