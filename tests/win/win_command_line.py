"""miravolt.exe's command line under Wine, run from a shell with its output
in pipes: --help and --version answer on standard output with status 0; an
unknown or second argument gives one line on standard error and status 2;
an answer that cannot be written (standard output closed), one line and
status 1; with no display to open its window on, one line and status 1."""

import argparse
import os
import subprocess
import sys

from tests.harness import game_process
from tests.harness import wine as ws
from tests.harness.checks import check, run_checks

USAGE = "usage: miravolt [--fullscreen | --help | --version]"


def run(args, *words):
    return ws.wine(args, args.exe, *words, timeout=60)


def check_answers(args):
    status, out, err = run(args, "--version")
    check((status, out, err) == (0, "miravolt 1.0.0\n", ""), f"--version: {status}, {out!r}, {err!r}")
    status, out, err = run(args, "--help")
    check(status == 0 and out.startswith(USAGE + "\n") and "--version" in out and "Down" in out and not err,
          f"--help: {status}, {out!r}, {err!r}")


def check_misuse(args):
    cases = [(["--bogus"], "--bogus"), (["-x"], "-x"), (["--help", "--version"], "--version")]
    for words, named in cases:
        status, out, err = run(args, *words)
        want = f"miravolt: unknown argument '{named}'; {USAGE}\n"
        check((status, out, err) == (2, "", want), f"{words}: {status}, {out!r}, {err!r}")


def check_closed_output(args):
    done = subprocess.run([args.wine_run, args.wine_dir, args.exe, "--version"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=60, env=game_process.game_environment(None, leak_check=False),
                          preexec_fn=lambda: os.close(1))
    err = done.stderr.decode(errors="replace")
    check((done.returncode, err) == (1, "miravolt: cannot write to standard output\n"),
          f"--version with standard output closed: {done.returncode}, {err!r}")


def check_no_display(args):
    status, out, err = run(args)
    lines = err.splitlines()
    check(status == 1 and not out and len(lines) == 1 and lines[0].startswith("miravolt: cannot open a window"),
          f"without a display: {status}, {out!r}, {err!r}")
    print(f"  {lines[0]}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--wine-dir", required=True)
    args = parser.parse_args()
    try:
        return run_checks([("--help and --version", lambda: check_answers(args)),
                           ("wrong arguments", lambda: check_misuse(args)),
                           ("standard output closed", lambda: check_closed_output(args)),
                           ("no display", lambda: check_no_display(args))])
    finally:
        ws.end_prefix(args)


if __name__ == "__main__":
    sys.exit(main())
