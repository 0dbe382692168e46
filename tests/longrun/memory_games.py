"""The window program's memory over several whole games: it must not grow.

Starts a private Xvfb and miravolt on it, plays N whole games the way a
person does (Up released to start each one, balls fired with Down all
through it) and reads the program's resident memory (VmRSS in
/proc/PID/status) once each game has shown "TIME OVER". The first game
settles what is loaded once (the renderer's buffers, the font's glyph
pictures); from the second game on every game does the same work again, so
the last game must end within --bound-kib of where the second one ended.

Prints one line per game and exits non-zero when memory grew. By hand:
    PYTHONPATH=. python3 tests/longrun/memory_games.py --miravolt build/bench/linux/miravolt --games 5
run from the project's root, where PYTHONPATH=. finds tests.harness as ctest's setting does.
"""

import argparse
import os
import sys
import time

from tests.harness import game_process, pictures, game_view as view, x_session
from tests.harness.checks import check, Failure
from tests.harness.proc_readings import status_kib

GAME_SECONDS = 1017 * 0.06  # 61.02 s of ticks from the Up release to "TIME OVER"
# Ticks run late when the machine is busy (the other tests run beside this
# one); a game that has not ended this long after its start never will.
GAME_MARGIN = 60.0
# Down is held for these times in turn, so balls drop in different columns,
# hit pockets of every colour and now and then set off a reel spin.
HOLDS = (0.07, 0.15, 0.25, 0.35, 0.12, 0.45)
BETWEEN_SHOTS = 0.35
LOOK_EVERY = 0.25  # seconds between screenshots while waiting for the end

# Where "TIME OVER" and the retry prompt are printed: nothing else white
# ever shows there (the row markers lie right of it, the reels above).
END_TEXT_BOX = (14, 28, 86, 50)
# The status line, from its first letter to the edges.
STATUS_BOX = (13, 62, 94, 72)
WHITE, BLACK = (255, 255, 255), (0, 0, 0)


class EndText:
    """The white pixels of the end-of-game text, taken from the golden frame
    of a finished game; the window shows "TIME OVER" when most of them are
    white (a pocket may stand over part of the text). That frame's status
    line reads "TIM 0  SCO 0"."""

    def __init__(self, golden):
        frame = pictures.read_png(os.path.join(golden, "time_over.png"))
        self.frame = frame
        left, top, right, bottom = END_TEXT_BOX
        self.pixels = [(x, y) for y in range(top, bottom) for x in range(left, right)
                       if frame.at(x, y) == WHITE]
        check(len(self.pixels) > 50, f"only {len(self.pixels)} white pixels of end text in the golden frame")

    def shown(self, game):
        white = sum(game.at(x, y) == WHITE for x, y in self.pixels)
        return white >= 0.6 * len(self.pixels)

    def scored(self, game):
        """Whether the final status line shows a score other than 0: its
        text differs from the frame's somewhere no ball covers."""
        left, top, right, bottom = STATUS_BOX
        return any(game.at(x, y) != self.frame.at(x, y) and game.at(x, y) in (WHITE, BLACK)
                   for y in range(top, bottom) for x in range(left, right))


def wait_for(s, what, condition, within):
    """Screenshots every LOOK_EVERY seconds (few enough to leave the CPU to
    the game) until condition(game picture) holds; fails after `within` s."""
    deadline = time.monotonic() + within
    while True:
        shot = s.game_picture()
        if condition(shot.game):
            return shot
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not seen within {within:.0f} s (last screenshot: {s.save(shot, what)})")
        time.sleep(LOOK_EVERY)


def play_one_game(s, end_text, number):
    """Starts a game with an Up release, fires balls until its last seconds,
    waits for "TIME OVER"; returns the seconds it took."""
    s.key("Up")
    started = time.monotonic()
    wait_for(s, f"game {number} running",
             lambda g: not end_text.shown(g) and pictures.sprite_positions(g, view.POCKETS[0]), within=10)
    shots = 0
    while time.monotonic() - started < GAME_SECONDS - 3:
        s.key_down("Down")
        time.sleep(HOLDS[shots % len(HOLDS)])
        s.key_up("Down")
        shots += 1
        time.sleep(BETWEEN_SHOTS)
    end = wait_for(s, f"TIME OVER of game {number}", end_text.shown,
                   within=max(0.0, GAME_SECONDS - (time.monotonic() - started)) + GAME_MARGIN)
    took = time.monotonic() - started
    # The balls must have reached the game, or it did no work worth measuring.
    check(end_text.scored(end.game),
          f"game {number} ended with score 0 after {shots} balls (screenshot: {s.save(end, f'game {number} end')})")
    return took, shots


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--miravolt", required=True, help="the window program")
    parser.add_argument("--games", type=int, default=4, help="whole games to play, at least 3")
    # Between the second and fifth games neither build moved by a single
    # page; the one step seen at all is the first game's settling (+72 KiB).
    # A block of 1 KiB lost on every frame (about 1 MiB a game) ends a game
    # 1 MiB higher and fails; smaller losses first fill the allocator's free
    # heap and show a few games later.
    parser.add_argument("--bound-kib", type=int, default=256,
                        help="most the last game may end above the second, in KiB")
    parser.add_argument("--golden", default=os.path.join(game_process.PROJECT_DIR, "tests", "golden"),
                        help="folder of golden frames (time_over.png)")
    parser.add_argument("--out", default=".", help="where a screenshot of a failure goes")
    args = parser.parse_args()
    if args.games < 3:
        parser.error("--games must be at least 3: the first game settles, the second is the reference")

    # The test build runs with AddressSanitizer, which holds freed blocks in
    # a quarantine of up to 256 MiB (to catch use after free) before using
    # them again: every tick's short-lived allocations pile up there and
    # look exactly like growth (about 100 MiB in the first game, still
    # 6 MiB from the second to the fourth). Without the quarantine freed blocks are
    # reused as in a normal build; errors are still caught. Leak reports
    # stay as the program sets them (off: the display libraries' blocks).
    # Harmless for a build without the sanitizer.
    os.environ["ASAN_OPTIONS"] = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"),
                                                        "quarantine_size_mb=0", "thread_local_quarantine_size_kb=0")))

    end_text = EndText(args.golden)
    rss = []
    try:
        with x_session.Session(args, leak_check=False) as s:
            pid = s.game.pid
            print(f"miravolt {args.miravolt}, pid {pid}, start: VmRSS {status_kib(pid, 'VmRSS')} KiB", flush=True)
            for number in range(1, args.games + 1):
                took, shots = play_one_game(s, end_text, number)
                time.sleep(0.5)  # the last frame presented, the program idle
                rss.append(status_kib(pid, "VmRSS"))
                print(f"game {number}: VmRSS {rss[-1]} KiB (RssAnon {status_kib(pid, 'RssAnon')} KiB, "
                      f"VmHWM {status_kib(pid, 'VmHWM')} KiB), {shots} balls fired, ended {took:.1f} s after Up",
                      flush=True)
            s.close_cleanly(within=5)
    except Failure as e:
        print(f"FAIL  {e}", flush=True)
        return 1
    except OSError as e:  # no such program, no Xvfb
        print(f"memory_games: {e}", file=sys.stderr)
        return 1
    growth = rss[-1] - rss[1]
    print(f"game {args.games} ended {growth:+d} KiB from game 2 (bound {args.bound_kib} KiB)", flush=True)
    if growth >= args.bound_kib:
        print(f"FAIL  resident memory grew by {growth} KiB over {args.games - 2} games", flush=True)
        return 1
    print("ok    no growth from the second game on", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
