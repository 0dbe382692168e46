"""miravolt.exe under Wine while Windows runs its own loop for the window's
menu (Alt+Space) or for moving the window (the menu's Move, by the arrow
keys): on the title screen the open menu and the moving wake the program
no more than the title screen does (never); Down held when the menu opens
fires its ball then, though its release goes to the menu; and the game's
clock keeps pace through the menu and the moving, ticking and showing
them as they come, so that a whole game stays 61.02 s.

Wine on a bare X server draws no title bar to drag, so the moving is the
menu's Move by the keyboard, which runs the same loop as a drag does."""

import contextlib
import math
import sys
import time

from tests.harness import pictures, game_view as view, wine as ws
from tests.harness.checks import Failure, check
from tests.window import focus_loss, play

IDLE_SECONDS = 2.0
LOOP_SECONDS = 2.0  # how long the test leaves the menu open, or the window moving
MOVE_STEP = 8  # pixels an arrow key moves the window by in Wine's move loop


def popups(s):
    """How many windows the program shows besides its own: the open menu."""
    found = s.xdotool("search", "--onlyvisible", "--pid", str(s.game.pid), check_status=False).split()
    return len([w for w in found if int(w) != s.window])


def wait_popups(s, count, what):
    deadline = time.monotonic() + 5
    while popups(s) != count:
        check(time.monotonic() < deadline, f"{what}: the program shows {popups(s)} menus, not {count}")
        time.sleep(0.05)


def place(s):
    out = s.xdotool("getwindowgeometry", str(s.window))
    x, y = out.split("Position:")[1].split()[0].split(",")
    return int(x), int(y)


def open_menu(s):
    s.xdotool("windowfocus", "--sync", str(s.window))
    s.key("alt+space")
    wait_popups(s, 1, "Alt+Space")


@contextlib.contextmanager
def menu_open(s):
    """The window's menu open through the block, as Alt+Space opens it."""
    open_menu(s)
    try:
        yield
    finally:
        # The first Esc closes the menu, the second leaves the menu's loop.
        s.key("Escape")
        s.key("Escape")
        wait_popups(s, 0, "Esc Esc")


@contextlib.contextmanager
def window_moving(s):
    """The window being moved through the block, by the menu's Move."""
    open_menu(s)
    s.key("m")
    wait_popups(s, 0, "the menu's Move")
    try:
        yield
    finally:
        before = place(s)
        s.key("Right")
        s.key("Right")
        s.key("Return")
        after = place(s)
    # The window moved: the keys went to the loop, which ran until Return.
    check(after == (before[0] + 2 * MOVE_STEP, before[1]), f"the window moved from {before} to {after}")


LOOPS = (("menu open", menu_open), ("window moving", window_moving))


def check_title_menu(s, status):
    """Nothing moves on the title screen, so no timer may wake the program
    while the menu is open or the window moves either."""
    time.sleep(0.5)  # the first picture and the focus have settled
    for what, loop in LOOPS:
        with loop(s):
            time.sleep(0.3)
            cpu, woken, server = ws.idle(s, IDLE_SECONDS)
        print(f"  {IDLE_SECONDS:.0f} s of title screen, {what}: {cpu * 10} ms CPU and {woken} wake-ups "
              f"in the program; {server * 10} ms CPU in the wine server")
        check(cpu == 0 and woken == 0,
              f"{what} on the title screen: {cpu * 10} ms CPU, the program woken {woken} times")


def new_game(s, status):
    """Up released: a game afresh, its first picture seen."""
    s.xdotool("windowfocus", "--sync", str(s.window))
    s.key("Up")
    s.poll("status line of a new game", lambda sh: status.reading(sh.game) in (61, 60), within=3)


def clock_after(ticks):
    """About the clock the status line shows after `ticks` ticks of a game,
    within a second: enough to tell rounds of the pockets apart, which are
    8.4 s long."""
    return math.floor(61.0 - ticks * view.TICK)


def ticks_so_far(s, status):
    """A screenshot and the ticks the game has run since its start, read from
    pockets 0 and 2 (which start at 20 and 60 going right) and the status
    line's clock (which tells the pockets' rounds apart)."""
    shot = s.game_picture()
    x = play.pockets(shot.game)
    clock = status.reading(shot.game)
    check(clock is not None, f"the status line shows no clock of a game with score 0 ({s.save(shot, 'clock')})")
    fits = [n for n in range(400)
            if view.pocket_after(20, 1, n)[0] == x[0] and view.pocket_after(60, 1, n)[0] == x[2]
            and abs(clock_after(n) - clock) <= 1]
    check(len(fits) == 1, f"pockets at {x} and clock {clock} fit the ticks {fits}")
    return shot, fits[0]


def moving_pockets(s):
    """Pockets 1 and 2, which the open menu never hides, in a screenshot."""
    shot = s.game_picture()
    return [pictures.sprite_positions(shot.game, view.POCKETS[k]) for k in (1, 2)]


def check_clock_keeps_pace(s, status):
    new_game(s, status)
    a, na = ticks_so_far(s, status)
    for what, loop in LOOPS:
        with loop(s):
            first = moving_pockets(s)
            time.sleep(LOOP_SECONDS)
            # Ticks ran and were shown while the loop lasted, not only after.
            later = moving_pockets(s)
        check(first != later, f"the pockets stood at {first} for {LOOP_SECONDS} s, the {what}")
    b, nb = ticks_so_far(s, status)
    # As the Linux window's speed check counts: each picture is up to a
    # tick old, four ticks more either way for a busy machine.
    fewest = int((b.before - a.after) / view.TICK) - 1 - 4
    most = int((b.after - a.before) / view.TICK) + 1 + 4
    print(f"  {nb - na} ticks in {b.before - a.before:.2f} s, the menu open and the window moving "
          f"{LOOP_SECONDS:.0f} s each")
    if not fewest <= nb - na <= most:
        raise Failure(f"{nb - na} ticks in {b.before - a.before:.2f} s (expected {fewest} to {most}): "
                      "the clock stopped while Windows' loop ran")


if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("menu and moving on the title screen wake nothing", check_title_menu),
                               # The open menu hides the window's top left corner: the
                               # ball shows below and right of it, rising and along the ceiling.
                               ("the menu releases Down",
                                lambda s, status: focus_loss.check_focus_loss(s, status, menu_open)),
                               ("the clock keeps pace through the menu and moving", check_clock_keeps_pace),
                               ("closing ends it", lambda s, status: s.close_cleanly(within=ws.CLOSE_WITHIN))]))
