"""A game pad plays the game through the window's real pad path: SDL's
virtual game controller, plugged, pressed and unplugged through the
MIRAVOLT_VIRTUAL_PAD seam, goes SDL's game controller way into the host and
the core. Start starts a game; the D-pad's Down held over three ticks and
released fires a ball; a tap of the south button fires one; a pad unplugged
while Down is held releases it, which fires one; the left stick pushed down
and back fires one. Without a pad the title screen costs no wake-up at all,
though SDL's joystick support is running; with one plugged in, it wakes to
read it ten times a second at most."""

import sys
import time

from tests.harness import proc_readings as proc
from tests.harness.checks import check, run_checks
from tests.harness.virtual_pad import pad_session
from tests.harness.game_process import arguments
from tests.harness.game_view import StatusLines
from tests.window import play

IDLE_SECONDS = 3.0


def idle_wakeups(s, seconds):
    before = proc.wakeups(s.game.pid)[1]
    time.sleep(seconds)
    return proc.wakeups(s.game.pid)[1] - before


def check_title_without_pad(s):
    time.sleep(0.5)  # the first picture and the focus have settled
    woken = idle_wakeups(s, IDLE_SECONDS)
    print(f"  {IDLE_SECONDS:g} s of title screen without a pad: {woken} wake-ups")
    check(woken == 0, f"the title screen without a pad woke the program {woken} times in {IDLE_SECONDS:g} s")


def check_title_with_pad(s, pad):
    pad.send("plug")
    time.sleep(0.5)
    woken = idle_wakeups(s, IDLE_SECONDS)
    print(f"  {IDLE_SECONDS:g} s of title screen with a pad: {woken} wake-ups")
    # Ten readings a second, and a few more for what the X server sends.
    check(0 < woken <= 10 * IDLE_SECONDS + 3,
          f"the title screen with a pad woke the program {woken} times in {IDLE_SECONDS:g} s")


def check_start(s, status, pad):
    pad.send("press start", "release start")
    s.poll("a new game's status line after Start", lambda sh: status.reading(sh.game) in (61, 60, 59), within=3)


def check_held(s, pad):
    pad.send("press down")
    time.sleep(0.25)  # over three ticks
    stray = play.ball_path(s, 0, seconds=0.2, until_gone=False)
    check(not stray, f"ball 0 left the lane while the D-pad held Down: {stray}")
    pad.send("release down")
    play.ball_fired(s, 0, "D-pad Down held and released")


def check_tap(s, pad):
    pad.send("press south", "release south")
    play.ball_fired(s, 1, "a tap of the south button")


def check_unplug(s, pad):
    pad.send("press down")
    time.sleep(0.25)
    pad.send("unplug")
    play.ball_fired(s, 2, "unplugged while Down was held")


def check_stick(s, pad):
    pad.send("plug")
    time.sleep(0.5)  # the pad opened before the stick moves, and ball 0 back in play
    pad.send("stick 30000")
    time.sleep(0.25)
    pad.send("stick 2000")
    play.ball_fired(s, 0, "the stick pushed down and back")


def main():
    args = arguments(__doc__)
    status = StatusLines(args)
    with pad_session(args) as (s, pad):
        return run_checks([
            ("the title screen without a pad", lambda: check_title_without_pad(s)),
            ("the title screen with a pad", lambda: check_title_with_pad(s, pad)),
            ("Start starts a game", lambda: check_start(s, status, pad)),
            ("D-pad Down held over three ticks", lambda: check_held(s, pad)),
            ("a tap", lambda: check_tap(s, pad)),
            ("unplugged while held", lambda: check_unplug(s, pad)),
            ("the stick", lambda: check_stick(s, pad)),
            ("closing ends it", s.close_cleanly)])


if __name__ == "__main__":
    sys.exit(main())
