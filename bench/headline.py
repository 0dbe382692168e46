#!/usr/bin/env python3
"""Measures the timed headline figures of README.md and docs/figures.md
again, by the benches that measured them, and prints what each row carries
beside its figures: the date, the load average before and after, the
commit (with "+ changes" when the work tree differs from it) and each
command.

  python3 -m bench.headline [--build DIR]     (from the project's root)

The rows: start to window shown, resident memory of the open window and
the CPU of a running game, each beside the least X11 client in one run
(python3 -m bench.x11_floor), then the running game fullscreen (the same
with --fullscreen). The size row is no timed figure:
scripts/write-figures writes it from a build."""

import argparse
import datetime
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def load():
    with open("/proc/loadavg", encoding="ascii") as f:
        return f.read().split()[0]


def commit():
    def git(*args):
        return subprocess.run(["git", "-C", ROOT, *args], capture_output=True, text=True).stdout.strip()
    head = git("rev-parse", "--short", "HEAD") or "unknown (not a git clone)"
    return head + (" + changes" if git("status", "--porcelain", "--untracked-files=no") else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/bench", help="a Release build made with -DMIRAVOLT_BENCHES=ON")
    args = parser.parse_args()
    rows = ["-m", "bench.x11_floor", "--build", args.build, "--rounds", "5", "--seconds", "10"]
    runs = [rows, rows + ["--fullscreen"]]
    started, load_before = datetime.datetime.now(datetime.timezone.utc), load()
    for run in runs:
        print(f"$ python3 {' '.join(run)}", flush=True)
        status = subprocess.run([sys.executable, "-B", *run], cwd=ROOT).returncode
        if status != 0:
            print(f"headline: {' '.join(run[:2])} failed with status {status}", file=sys.stderr)
            return 1
    print(f"\nmeasured {started:%Y-%m-%d %H:%M} UTC, load average {load_before} before and {load()} after, "
          f"commit {commit()}; the commands above")
    return 0


if __name__ == "__main__":
    sys.exit(main())
