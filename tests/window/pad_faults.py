"""The test pad (MIRAVOLT_VIRTUAL_PAD) is a door of the shipping program and
holds like one: a line past its bound is refused in one message and the pad
goes on; a bad line's message shows control and non-UTF-8 bytes as "?"; and
a flood of lines loses none, so a Start after 40 000 presses and releases
still starts a game."""

import sys
import time

from tests.harness.checks import check, run_checks
from tests.harness.game_process import arguments, own_stderr
from tests.harness.game_view import StatusLines
from tests.harness.virtual_pad import pad_session

PREFIX = "miravolt: virtual pad: "


def pad_lines(s):
    return [line for line in own_stderr(s.game_stderr(), s.args.miravolt) if line.startswith(PREFIX)]


def wait_lines(s, count, within=10.0):
    deadline = time.monotonic() + within
    while len(pad_lines(s)) < count and time.monotonic() < deadline:
        time.sleep(0.05)
    return pad_lines(s)


def check_raw_bytes(s, pad):
    pad.send_bytes(b"jump \x1b[2J\xff\xfe\x07\n")
    lines = wait_lines(s, 1)
    want = PREFIX + 'cannot do "jump ?[2J???" now'
    check(lines == [want], f"the pad's messages are {[line[:120] for line in lines]!r}, not [{want!r}]")


def check_long_line(s, pad):
    # 8 MiB with no newline, then one: a single refusal, and the pad still
    # takes the next line.
    pad.send_bytes(b"x" * (8 << 20) + b"\nplug\n")
    lines = wait_lines(s, 2, within=20)
    check(len(lines) == 2 and lines[1].startswith(PREFIX + "a line longer than 80 bytes, refused: \"xxxx"),
          f"not one refusal of the long line: {[line[:120] for line in lines[1:]]!r}")
    time.sleep(1.0)
    check(len(pad_lines(s)) == 2, f"more messages came after the refusal: {pad_lines(s)[2:]!r}")
    s.assert_alive()


def check_flood(s, status, pad):
    # East is no key of the game's: every line still goes through SDL's queue.
    pad.send_bytes(b"press east\nrelease east\n" * 40000 + b"press start\nrelease start\n")
    s.poll("a new game after the flood and Start", lambda sh: status.reading(sh.game) in range(50, 62), within=30)
    check(len(pad_lines(s)) == 2, f"the flood brought messages: {pad_lines(s)[2:4]!r}")


def check_close(s):
    s.request_close()
    status = s.wait_exit(2)
    others = [line for line in own_stderr(s.game_stderr(), s.args.miravolt) if not line.startswith(PREFIX)]
    check(status == 0 and not others, f"closing ended the game with status {status}; stderr: {others}")


def main():
    args = arguments(__doc__)
    status = StatusLines(args)
    with pad_session(args) as (s, pad):
        return run_checks([
            ("control and non-UTF-8 bytes as ?", lambda: check_raw_bytes(s, pad)),
            ("a line past the bound", lambda: check_long_line(s, pad)),
            ("no line lost in a flood", lambda: check_flood(s, status, pad)),
            ("closing ends it", lambda: check_close(s))])


if __name__ == "__main__":
    sys.exit(main())
