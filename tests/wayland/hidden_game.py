"""A whole game on a native Wayland compositor with the window hidden (on
another workspace) for 25 s of it still lasts 61.02 s: presenting never
waits for the compositor, which sends a hidden window no frame callbacks.

The game's own Wayland traffic (WAYLAND_DEBUG=client, libwayland's trace
with microsecond times) says when the game started and when it ended: from
the first picture the game presented after Up was released to the last one,
TIME OVER, after which nothing is presented while nothing happens. About 65 s.
"""

import re
import sys
import time

from tests.harness import game_process
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks
from tests.harness.stats import median

GAME = 61.02        # 1017 ticks of 60 ms
# Timed from the picture of tick FROM_TICK on, 3 s into the game: wtype's
# virtual keyboard goes away just after the key, and the game then compiles
# the compositor's keymap again, which can take longer than the loop's
# catch-up (3 ticks), so the grid starts again a little later.
FROM_TICK = 50
TICKS_SPAN = (1017 - FROM_TICK) * 0.06
# For a loaded 2-core machine, where a tick that loses the CPU for longer
# than the loop's catch-up moves the rest of the grid; the figures
# (docs/figures.md) give the real spread. A window that waits for frame
# callbacks while hidden presents one picture in 166 ms or more.
TOLERANCE = 1.0
GAP_TOLERANCE = 0.01
HIDE_AFTER = 5.0    # seconds into the game
HIDDEN_FOR = 25.0
QUIET = 2.0         # nothing presented this long after the end: the timer stopped

TRACE = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+(->)?\s*(\S+?)@(\d+)\.(\w+)\((.*)\)$")
WRAP = 2 ** 32  # the trace's times: microseconds of the real-time clock, in 32 bits


def events(trace):
    """(time in µs, sent by the game, interface, object id, message, arguments) per traced line."""
    for line in trace.splitlines():
        m = TRACE.match(line)
        if m:
            yield (int(m.group(1)) * 1000 + int(m.group(2)), bool(m.group(3)), m.group(4), int(m.group(5)),
                   m.group(6), m.group(7))


def seconds(later, earlier):
    return ((later - earlier) % WRAP) / 1e6


def window_commits(trace):
    """Trace times of the pictures the window presented from the key's
    release on (the commits of the surface with most commits), in order."""
    traced = list(events(trace))
    # The only key typed is Up (under wtype's own key code).
    released = [t for t, sent, iface, _, msg, a in traced
                if not sent and iface == "wl_keyboard" and msg == "key" and a.endswith(", 0")]
    check(released, "the game never heard a key released")
    commits = {}
    for t, sent, iface, oid, msg, _ in traced:
        if sent and iface == "wl_surface" and msg == "commit":
            commits.setdefault(oid, []).append(t)
    window = max(commits.values(), key=len)
    # The trace's times wrap; order by distance from the release.
    after = [t for _, t in sorted((seconds(t, released[0]), t) for t in window if seconds(t, released[0]) < 3600)]
    check(len(after) > 2, "the game presented no ticks after Up was released")
    return after


def play_hidden(args, sway):
    """Plays one whole game on `sway`, hidden for a while. Returns: the
    seconds from tick FROM_TICK's picture (the first is the release's) to
    the last one's, the pictures presented, the seconds since
    the last, the median seconds between pictures while hidden, and the
    pictures' trace times."""
    with ws.Game(args, sway, leak_check=False, extra_env={"WAYLAND_DEBUG": "client"}) as game:
        game.start_playing()
        started = time.monotonic()
        time.sleep(HIDE_AFTER)
        sway.swaymsg("workspace", "2")
        hidden = int(time.time() * 1e6) % WRAP  # the trace's clock
        node = sway.window_of(game.proc.pid)
        check(node and not node.get("visible"), "the window is still visible on another workspace")
        time.sleep(HIDDEN_FOR)
        shown = int(time.time() * 1e6) % WRAP
        sway.swaymsg("workspace", "1")
        time.sleep(max(0.0, started + GAME + QUIET + 1.0 - time.monotonic()))
        game.assert_alive()
        now = int(time.time() * 1e6) % WRAP
        pictures = window_commits(game.stderr_text())
    while_hidden = [t for t in pictures if seconds(t, hidden) < HIDDEN_FOR and seconds(shown, t) < HIDDEN_FOR]
    check(len(while_hidden) > 2, f"{len(while_hidden)} pictures presented while hidden")
    gap = median(seconds(b, a) for a, b in zip(while_hidden, while_hidden[1:]))
    return seconds(pictures[-1], pictures[FROM_TICK]), len(pictures), seconds(now, pictures[-1]), gap, pictures


def check_hidden_game(args):
    # Floating: a small window, so the software OpenGL of a machine without
    # a GPU leaves the loaded machine's CPU to the ticks.
    with ws.Sway(ws.FLOATING) as sway:
        span, frames, quiet, gap, _ = play_hidden(args, sway)
    print(f"  {frames} pictures presented, tick {FROM_TICK}'s to the last one's in {span:.4f} s; "
          f"while hidden one every {gap * 1000:.1f} ms (median)")
    check(abs(gap - 0.06) <= GAP_TOLERANCE,
          f"while hidden the game presented a picture every {gap * 1000:.1f} ms (median), not every 60 ms")
    check(quiet >= QUIET, "the game still presents pictures after the time is over")
    check(frames >= 1018, f"only {frames} pictures for 1017 ticks and the start")
    check(abs(span - TICKS_SPAN) <= TOLERANCE,
          f"tick {FROM_TICK} to the last took {span:.3f} s, not {TICKS_SPAN:.2f} s +- {TOLERANCE} s")


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("a game with the window hidden for 25 s", lambda: check_hidden_game(args))]))
