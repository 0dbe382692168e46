"""miravolt.exe's command line under Wine, run from a shell with its output
in pipes: --help and --version answer on standard output with status 0; an
unknown or second argument gives one line on standard error and status 2,
naming it whole in any script (the arguments are read in UTF-16 and written
in UTF-8); the same on a terminal, which Wine makes the program's console
(written in UTF-16, since a console reads bytes in its own code page); in
a message box when started with neither (as from Explorer), in UTF-16 too;
an answer that cannot be written (standard output closed), one line and
status 1; with no display to open its window on, one line and status 1,
and status 1 for --version when it has no display for the message box
either."""

import argparse
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import termios
import sys

from tests.harness import game_process, replays
from tests.harness import wine as ws
from tests.harness.checks import check, run_checks
from tests.harness.xvfb import Xvfb

USAGE = "usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE] | --help | --version"
# The help's usage, on two lines that fit a terminal: the first.
HELP_USAGE = "usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE]"

# The words given, and the one the misuse line names. Wine turns the Unix
# arguments into the Windows command line by the locale's character set:
# UTF-8 here.
IN_OTHER_SCRIPTS = [(["--\u00e9"], "--\u00e9"),  # in Windows' ANSI code page 1252: a byte that is not UTF-8
                    (["--\u0394\u03b9\u03ac"], "--\u0394\u03b9\u03ac"),  # outside code page 1252: "?" there
                    (["--help", "\u65e5\u672c"], "\u65e5\u672c"),
                    (["\U0001F3AE"], "\U0001F3AE")]  # two UTF-16 units, one character
MISUSES = [(["--bogus"], "--bogus"), (["-x"], "-x"), (["--help", "--version"], "--version")] + IN_OTHER_SCRIPTS


def environment():
    env = game_process.game_environment(None, leak_check=False)
    env["LC_ALL"] = "C.UTF-8"
    return env


def run(args, *words):
    return ws.wine(args, args.exe, *words, timeout=60, env=environment())


def on_terminal(args, *words):
    """Runs the program with a terminal as its standard input, output and
    error, as from a shell in a terminal window: its exit status and what
    the terminal shows, without the cursor's escape sequences Wine's
    console sends around it."""
    controller, terminal = pty.openpty()
    # Wide enough that no line the program writes is wrapped by the console.
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 200, 0, 0))
    with subprocess.Popen([args.wine_run, args.wine_dir, args.exe, *words], stdin=terminal, stdout=terminal,
                          stderr=terminal, env=environment(), start_new_session=True) as done:
        os.close(terminal)
        shown = b""
        while select.select([controller], [], [], 60)[0]:
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the terminal's other end closed: the program ended
                break
            if not chunk:
                break
            shown += chunk
        os.close(controller)
        status = done.wait(timeout=60)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", shown.decode(errors="replace"))
    return status, text.replace("\r", "")


def check_answers(args):
    status, out, err = run(args, "--version")
    check((status, out, err) == (0, f"miravolt {args.version}\n", ""), f"--version: {status}, {out!r}, {err!r}")
    status, out, err = run(args, "--help")
    check(status == 0 and out.startswith(HELP_USAGE + "\n") and "--version" in out and "Down" in out
          and "--replay TOKEN" in out and "--record FILE" in out and not err,
          f"--help: {status}, {out!r}, {err!r}")


def check_misuse(args):
    for words, named in MISUSES:
        status, out, err = run(args, *words)
        want = f"miravolt: unknown argument '{named}'; {USAGE}\n"
        check((status, out, err) == (2, "", want), f"{words}: {status}, {out!r}, {err!r}")


def check_bad_tokens(args):
    for name, token, line in replays.bad_tokens():
        status, out, err = run(args, "--replay", token)
        check((status, out, err) == (2, "", f"miravolt: {line}\n"), f"a token {name}: {status}, {out!r}, {err!r}")


def check_terminal(args):
    status, shown = on_terminal(args, "--version")
    check((status, shown) == (0, f"miravolt {args.version}\n"), f"--version on a terminal: {status}, {shown!r}")
    # Wine's console keeps one UTF-16 unit a cell, so it shows a character
    # beyond the first 65536 as two U+FFFD whatever the program writes (the
    # pipes and the message box show it whole).
    for words, named in [(w, n) for w, n in MISUSES if max(map(ord, n)) <= 0xFFFF]:
        status, shown = on_terminal(args, *words)
        want = f"miravolt: unknown argument '{named}'; {USAGE}\n"
        check((status, shown) == (2, want), f"{words} on a terminal: {status}, {shown!r}")


def check_message_box(args):
    """Started with no standard handles and no console: the answer and the
    misuse line in a message box, read back by miravolt-win-box-reader."""
    cases = [(["--version"], f"miravolt {args.version}", 0)] + [
        (words, f"miravolt: unknown argument '{named}'; {USAGE}", 2) for words, named in IN_OTHER_SCRIPTS]
    with Xvfb() as xvfb:
        env = environment()
        env["DISPLAY"] = xvfb.display
        for words, text, status in cases:
            done = subprocess.run([args.wine_run, args.wine_dir, args.box_reader, args.exe, *words],
                                  capture_output=True, timeout=60, env=env)
            said = done.stdout.decode(errors="replace").replace("\r", "")
            want = f"box: {text}\\n\nstatus {status}\n"
            check((done.returncode, said) == (0, want), f"{words} in a message box: {done.returncode}, {said!r}")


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
    # Nowhere to write and no message box either: --version is not answered.
    done = subprocess.run([args.wine_run, args.wine_dir, args.box_reader, args.exe, "--version"],
                          capture_output=True, timeout=60, env=environment())
    said = done.stdout.decode(errors="replace").replace("\r", "")
    check((done.returncode, said) == (0, "status 1\n"),
          f"--version with no standard handles and no display: {done.returncode}, {said!r}")


def warm_prefix(args):
    """Wine's server kept running through the checks, and the prefix's own
    programs (its services, its desktop) started once with none of the
    checks' pipes or terminals: a run that finds no server starts them anew
    with its own standard output and error, on which their messages (one
    of them crashing, now and then, under load) would read as the game's,
    and a terminal's Wine console may not come up."""
    ws.end_prefix(args)
    subprocess.run([args.wine_run, args.wine_dir, "wineserver", "-p"], timeout=30, check=True)
    subprocess.run([args.wine_run, args.wine_dir, "wineboot"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=environment(), timeout=120, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--wine-dir", required=True)
    parser.add_argument("--box-reader", required=True, help="miravolt-win-box-reader.exe")
    parser.add_argument("--version", required=True, help="the project's version, as --version says it")
    args = parser.parse_args()
    try:
        warm_prefix(args)
        return run_checks([("--help and --version", lambda: check_answers(args)),
                           ("wrong arguments", lambda: check_misuse(args)),
                           ("bad replay tokens", lambda: check_bad_tokens(args)),
                           ("on a terminal", lambda: check_terminal(args)),
                           ("in a message box", lambda: check_message_box(args)),
                           ("standard output closed", lambda: check_closed_output(args)),
                           ("no display", lambda: check_no_display(args))])
    finally:
        ws.end_prefix(args)


if __name__ == "__main__":
    sys.exit(main())
