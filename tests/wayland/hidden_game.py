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

import swaysession as ws
from swaysession import xs

GAME = 61.02        # 1017 ticks of 60 ms
TICKS_SPAN = 60.96  # from the first tick to the last
TOLERANCE = 0.1     # for a loaded machine; the figures give the real spread
HIDE_AFTER = 5.0    # seconds into the game
HIDDEN_FOR = 25.0
QUIET = 2.0         # nothing presented this long after the end: the timer stopped

TRACE = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+(->)?\s*(\S+?)@(\d+)\.(\w+)\((.*)\)$")
WRAP = 2 ** 32 * 1000  # the trace prints milliseconds in 32 bits, then microseconds


def events(trace):
    """(time in µs, sent by the game, interface, object id, message, arguments) per traced line."""
    for line in trace.splitlines():
        m = TRACE.match(line)
        if m:
            yield (int(m.group(1)) * 1000 + int(m.group(2)), bool(m.group(3)), m.group(4), int(m.group(5)),
                   m.group(6), m.group(7))


def seconds(later, earlier):
    return ((later - earlier) % WRAP) / 1e6


def game_span(trace):
    """The pictures the window presented from Up's release on (the commits
    of the surface with most commits): the seconds from the first tick's
    picture (the second one; the first is the release's) to the last one's,
    how many there were, and the trace time of the last."""
    traced = list(events(trace))
    # The only key typed is Up (under wtype's own key code).
    released = [t for t, sent, iface, _, msg, a in traced
                if not sent and iface == "wl_keyboard" and msg == "key" and a.endswith(", 0")]
    xs.check(released, "the game never heard a key released")
    commits = {}
    for t, sent, iface, oid, msg, _ in traced:
        if sent and iface == "wl_surface" and msg == "commit":
            commits.setdefault(oid, []).append(t)
    window = max(commits.values(), key=len)
    # The trace's times wrap; order by distance from the release.
    after = sorted((seconds(t, released[0]), t) for t in window if seconds(t, released[0]) < 3600)
    xs.check(len(after) > 2, "the game presented no ticks after Up was released")
    return seconds(after[-1][1], after[1][1]), len(after), after[-1][1]


def play_hidden(args, sway):
    """Plays one whole game on `sway`, hidden for a while: (seconds from the
    first picture to the last, pictures presented, seconds since the last)."""
    with ws.Game(args, sway, leak_check=False, extra_env={"WAYLAND_DEBUG": "client"}) as game:
        game.start_playing()
        started = time.monotonic()
        time.sleep(HIDE_AFTER)
        sway.swaymsg("workspace", "2")
        node = sway.window_of(game.proc.pid)
        xs.check(node and not node.get("visible"), "the window is still visible on another workspace")
        time.sleep(HIDDEN_FOR)
        sway.swaymsg("workspace", "1")
        time.sleep(max(0.0, started + GAME + QUIET + 1.0 - time.monotonic()))
        game.assert_alive()
        trace = game.stderr_text()
        now = int(time.time() * 1e6) % WRAP  # the trace's clock
        span, frames, last = game_span(trace)
        return span, frames, seconds(now, last)


def check_hidden_game(args):
    # Floating: a small window, so the software OpenGL of a machine without
    # a GPU leaves the loaded machine's CPU to the ticks.
    with ws.Sway(ws.FLOATING) as sway:
        span, frames, quiet = play_hidden(args, sway)
    print(f"  {frames} pictures presented, the first tick's to the last one's in {span:.4f} s")
    xs.check(quiet >= QUIET, "the game still presents pictures after the time is over")
    xs.check(abs(span - TICKS_SPAN) <= TOLERANCE,
             f"the first tick to the last took {span:.3f} s, not {TICKS_SPAN} s +- {TOLERANCE} s: "
             f"the game lasted {span + 0.06:.3f} s, not {GAME} s")
    xs.check(frames >= 1018, f"only {frames} pictures for 1017 ticks and the start")


if __name__ == "__main__":
    args = xs.arguments(__doc__)
    sys.exit(xs.run_checks([("a game with the window hidden for 25 s", lambda: check_hidden_game(args))]))
