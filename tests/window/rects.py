"""The picture on the screen after many ticks is the driver's picture of
the same game, pixel for pixel at the window's zoom. Once the first picture
of a game is up, the window sends only the rectangles that changed (nothing
covers it on this server, so no repaint sends it whole): a rectangle that
missed a changed pixel would leave an old pixel on the screen for good."""

import sys
import time

from tests.harness import pictures, game_view as view, x_session
from tests.harness.checks import check, Failure

# Seconds of play before the picture is compared: about 150 ticks, enough
# for every pocket to pass the places of the others, and well short of the
# 400 ticks in which the pockets' places are looked up.
PLAY_S = 9.0
MOST_TICKS = 400
REEL_BOX = (30, 0, 70, 20)  # where the reel digits (size 14 at (35, 3)) show


def random_for_pocket(x):
    """The random value that starts pocket 1 at x (floor(r * 40) + 20)."""
    return (x - 20 + 0.5) / 40


def random_for_digit(d):
    """The random value that makes reel digit d (floor(r * 3) + 6)."""
    return (d - 6) / 3 + 0.1


def starts(game):
    """Every start that could show this picture, as (ticks, pocket 1's start):
    pockets 0 and 2 give the ticks since the start up to a whole bounce, and
    pocket 1 where it started. None while a ball lies over a pocket."""
    places = []
    for k, picture in enumerate(view.POCKETS):
        found = [x for x, y in pictures.sprite_positions(game, picture) if y == view.POCKET_ROWS[k]]
        if len(found) != 1:
            return []
        places.append(found[0])
    return [(n, start) for n in range(1, MOST_TICKS)
            if view.pocket_after(20, 1, n)[0] == places[0] and view.pocket_after(60, 1, n)[0] == places[2]
            for start in range(20, 60) if view.pocket_after(start, -1, n)[0] == places[1]]


def outside_reels(a, b):
    left, top, right, bottom = REEL_BOX
    return all(a.at(x, y) == b.at(x, y) for y in range(view.FORM_H) for x in range(view.FORM_W)
               if not (left <= x < right and top <= y < bottom))


def driver_pictures(args, games):
    """The driver's picture of each game: a fresh start with these random
    values, then that many ticks."""
    lines = ["load"]
    for i, (ticks, start, reels) in enumerate(games):
        values = [random_for_pocket(start)] + [random_for_digit(d) for d in reels]
        lines += ["random " + " ".join(f"{v:.6f}" for v in values), "up 38", f"tick {ticks}",
                  f"frame {{dir}}/{i}.png"]
    return view.headless_frames(args, "\n".join(lines) + "\n", [f"{i}.png" for i in range(len(games))])


def equal_after_many_ticks(args, take, save, zoom):
    """Screenshots from take() (Shots of the window at `zoom`) until one is
    the driver's picture of a game it could be; `save(shot, what)` keeps a
    failing one."""
    tried = 0
    deadline = time.monotonic() + 20
    # A screenshot may fall between two of a tick's rectangles, or show a
    # ball over a pocket: then the next one is taken.
    while time.monotonic() < deadline:
        shot = take()
        found = starts(shot.game)
        if not found:
            continue
        tried += 1
        # First the start, with any reels; then the reels, all 27 of them.
        fits = [g for g, picture in zip(found, driver_pictures(args, [g + ((6, 6, 6),) for g in found]))
                if outside_reels(picture, shot.game)]
        games = [g + ((a, b, c),) for g in fits for a in (6, 7, 8) for b in (6, 7, 8) for c in (6, 7, 8)]
        for (ticks, start, reels), picture in zip(games, driver_pictures(args, games)):
            if picture.rgb != shot.game.rgb:
                continue
            count, first = shot.full.differing(picture.scaled(zoom))
            if count:
                path = save(shot, "after many ticks")
                raise Failure(f"tick {ticks}: the window's blocks differ from the driver's picture at {count} "
                              f"screen pixels, first {first} (screenshot {path})")
            check(ticks > 100, f"only {ticks} ticks in {PLAY_S} s")
            print(f"  tick {ticks} (pocket 1 from {start}, reels {reels}) equal to the driver's picture, "
                  f"after {tried} screenshot(s)")
            return
    path = save(take(), "after many ticks")
    raise Failure(f"no screenshot in 20 s equal to the driver's picture of any game it could be "
                  f"({tried} tried; last screenshot: {path})")


def check_after_many_ticks(s):
    s.key("Up")
    time.sleep(PLAY_S)
    equal_after_many_ticks(s.args, s.game_picture, s.save, view.zoom_rule(x_session.SCREEN_W, x_session.SCREEN_H))


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("the screen equals the driver after many ticks",
                                       lambda s, status: check_after_many_ticks(s))]))
