"""Replays refused in the window program: each bad token ends it with status
2 and one line naming the fault, before it looks for a display; a good
token gets past that (and then finds no display); a record file that
cannot be opened ends it with status 1 and one line, before the window
shows."""

import os
import subprocess
import sys
import tempfile

from tests.harness import replays
from tests.harness.checks import check, run_checks
from tests.harness.game_process import arguments, game_environment, own_stderr
from tests.harness.xvfb import Xvfb


def run(args, words, display=None, within=10):
    done = subprocess.run([args.miravolt, *words], env=game_environment(display, leak_check=False),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=within)
    return done.returncode, own_stderr(done.stderr.decode(errors="replace"), args.miravolt)


def refused(args, token, line):
    def go():
        status, lines = run(args, ["--replay", token])
        check(status == 2 and lines == ["miravolt: " + line], f"status {status}, stderr {lines}")
    return go


def good_token_passes(args):
    status, lines = run(args, ["--replay", replays.GOOD])
    check(status == 1 and len(lines) == 1 and lines[0].startswith("miravolt: no display found"),
          f"a good token: status {status}, stderr {lines}")


def record_file_unopened(args):
    with tempfile.TemporaryDirectory() as tmp, Xvfb("640x480") as xvfb:
        path = os.path.join(tmp, "no", "such", "folder", "games.txt")
        status, lines = run(args, ["--record", path], display=xvfb.display)
        want = f"miravolt: cannot open {path} to record replays: No such file or directory"
        check(status == 1 and lines == [want], f"status {status}, stderr {lines}")


if __name__ == "__main__":
    args = arguments(__doc__)
    checks = [(f"{name} token refused", refused(args, token, line)) for name, token, line in replays.bad_tokens()]
    checks += [("a good token passes", lambda: good_token_passes(args)),
               ("a record file that cannot be opened", lambda: record_file_unopened(args))]
    sys.exit(run_checks(checks))
