"""Starting and stopping a measured program on a private Xvfb, and running
a bench's main, for the benches."""

import os
import signal
import subprocess
import sys

from tests.harness.build_folders import Missing
from tests.harness.checks import Failure


def start(argv, xvfb, presenter="default"):
    """Starts a program on the screen; its own output is discarded."""
    return subprocess.Popen(argv, env=xvfb.env(presenter), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def stop(proc):
    """Ends a program the way closing its window would (SDL turns SIGTERM
    into a quit); returns its exit status."""
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    proc.stderr.close()
    return proc.returncode


def run_bench(main):
    """Runs a bench's main(); whatever stops it (a missing build, a program
    that would not start) ends it with one line naming the bench, and
    status 1."""
    try:
        sys.exit(main())
    except (Missing, Failure, RuntimeError, OSError, subprocess.SubprocessError) as e:
        sys.exit(f"{os.path.basename(sys.argv[0])}: {e}")


def add_window_options(parser):
    """The options of the benches of the game's window."""
    parser.add_argument("--build", default="build/bench", help="a build directory with the benches")
    parser.add_argument("--screen", default="1280x1024", help="the virtual screen's size, WIDTHxHEIGHT")
