"""A game in the window: the Up release clears the title and starts the
clock, the pockets slide in their rows at one pixel a tick, and a short
press of Down fires ball 0 up the lane, along the ceiling and down."""

import sys
import time

from tests.harness import pictures, game_view as view, x_session
from tests.harness.checks import check, Failure

# Where the reel digits (size 14 at (35, 3)) may show; they are random.
REEL_BOX = (30, 0, 70, 20)


def outside_moving_parts(x, y):
    """Pixels that hold neither a pocket's row nor the reel digits."""
    in_pocket_row = any(top <= y < top + 10 for top in view.POCKET_ROWS)
    left, top, right, bottom = REEL_BOX
    return not in_pocket_row and not (left <= x < right and top <= y < bottom)


def pockets(game):
    """Pocket k's left edge in its row; a failure unless each shows exactly once, in its row."""
    found = []
    for k, picture in enumerate(view.POCKETS):
        places = pictures.sprite_positions(game, picture)
        check(len(places) == 1 and places[0][1] == view.POCKET_ROWS[k],
              f"pocket {k} shows at {places}, not once in row {view.POCKET_ROWS[k]}")
        found.append(places[0][0])
    return found


def lane_holds_a_ball(game):
    """Whether a ball waits in the lane; its top two rows are left out, since
    a ball fired a moment ago may still lie over them at y 52."""
    left, top = view.LANE
    return any(all(game.at(left + dx, top + dy) == ball.at(dx, dy) for dy in range(2, 10) for dx in range(10))
               for ball in view.BALLS)


def check_start(s, status):
    """Up released on the title screen: the first picture of the game."""
    s.key("Up")
    start = time.monotonic()
    shot = s.poll("status line of a new game", lambda sh: status.reading(sh.game) in (61, 60), within=3)
    reading = status.reading(shot.game)
    reference = status.frames[reading]
    # Everything but the pockets and the reels is as the driver draws it:
    # the title is gone, the status line, the guide line and the lane.
    wrong = [(x, y) for y in range(view.FORM_H) for x in range(view.FORM_W)
             if outside_moving_parts(x, y) and shot.game.at(x, y) != reference.at(x, y)]
    if wrong:
        raise Failure(f"{len(wrong)} pixels differ from the driver's picture of a new game, first "
                      f"{wrong[0]}: {shot.game.at(*wrong[0])} (screenshot {s.save(shot, 'new game')})")
    pockets(shot.game)
    check(lane_holds_a_ball(shot.game), "no ball waits in the lane")
    return start


def ticks_since_start(x0, x2):
    """The ticks since the start that put pockets 0 and 2 (from 20 and 60,
    both moving right) where they are; the first of them."""
    for n in range(400):
        if view.pocket_after(20, 1, n)[0] == x0 and view.pocket_after(60, 1, n)[0] == x2:
            return n
    raise Failure(f"pockets 0 and 2 at {x0} and {x2} fit no number of ticks from the start")


def check_speed(s):
    """One pixel a tick, a tick every 60 ms: counted from the pockets in two
    screenshots about a second apart."""
    a = s.game_picture()
    xa = pockets(a.game)
    time.sleep(1.0)
    b = s.game_picture()
    xb = pockets(b.game)
    na, nb = ticks_since_start(xa[0], xa[2]), ticks_since_start(xb[0], xb[2])
    # Pocket 1 starts somewhere at random, moving left: one start must fit both pictures.
    check(any(view.pocket_after(x, -1, na)[0] == xa[1] and view.pocket_after(x, -1, nb)[0] == xb[1]
              for x in range(14, 86)),
          f"pocket 1 at {xa[1]} after {na} ticks and {xb[1]} after {nb} fit no start")
    # Each picture shows the screen at some moment between the start and the
    # end of its capture, up to a tick old; four ticks more either way for a
    # busy machine.
    fewest = int((b.before - a.after) / view.TICK) - 1 - 4
    most = int((b.after - a.before) / view.TICK) + 1 + 4
    ticks = nb - na
    check(fewest <= ticks <= most,
          f"{ticks} ticks in {b.before - a.before:.2f} s (expected {fewest} to {most})")
    print(f"  {ticks} ticks in {b.before - a.before:.2f} s")
    return xb


def ball_path(s, ball, seconds, until_gone=True):
    """Where `ball` shows out of the lane's waiting place, shot after shot,
    for up to `seconds` (or until it has been seen falling and is gone).
    Fails if any other ball leaves the lane or the lane is ever empty."""
    seen = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        shot = s.game_picture()
        for k, picture in enumerate(view.BALLS):
            places = [p for p in pictures.sprite_positions(shot.game, picture) if p != view.LANE]
            if k != ball:
                check(not places, f"ball {k} left the lane: at {places} ({s.save(shot, 'stray ball')})")
            elif places:
                seen.append(places[0])
            elif until_gone and any(y > 1 and x > 15 for x, y in seen):
                return seen
        check(lane_holds_a_ball(shot.game), f"the lane is empty ({s.save(shot, 'empty lane')})")
    return seen


def on_path(x, y):
    """A place a fired ball shows at: up the lane from y 60 in steps of 8,
    along the ceiling from x 1 in steps of 8, or falling from y 1 in steps of 8."""
    rising = x == 1 and y < 60 and (60 - y) % 8 == 0
    ceiling = y == 1 and x > 1 and (x - 1) % 8 == 0
    falling = y > 1 and (y - 1) % 8 == 0 and x > 15 and ((x - 1) % 8 == 0 or x == 84)
    return rising or ceiling or falling


def ball_fired(s, ball, what):
    """Ball `ball` leaves the lane, rises and runs its path, and no other
    ball rises meanwhile; unlike ball_path, one fired before may still fly
    and the lane may be empty, as when three are fired in quick turn."""
    seen = []
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        shot = s.game_picture()
        for k, picture in enumerate(view.BALLS):
            places = [p for p in pictures.sprite_positions(shot.game, picture) if p != view.LANE]
            if k == ball:
                seen += [p for p in places[:1] if not seen or seen[-1] != p]
            else:
                rising = [(x, y) for x, y in places if x == 1]
                check(not rising, f"{what}: ball {k} rose too, at {rising} ({s.save(shot, 'stray ball')})")
        if not [p for p in pictures.sprite_positions(shot.game, view.BALLS[ball]) if p != view.LANE] and \
                any(y > 1 and x > 15 for x, y in seen):
            break
    off = [p for p in seen if not on_path(*p)]
    check(seen, f"{what}: ball {ball} never left the lane")
    check(not off, f"{what}: ball {ball} showed off its path at {off}")
    check(any(x == 1 for x, _ in seen), f"{what}: ball {ball} not seen rising: {seen}")
    print(f"  {what}: ball {ball} seen at {seen}")


def check_shot(s):
    """Down held for a few ticks fires ball 0."""
    # Fire while pocket 0 is well past the columns where a short charge
    # drops the ball, so that the ball falls in sight rather than into it.
    def right_of_48_going_right(shot):
        x = pockets(shot.game)
        n = ticks_since_start(x[0], x[2])
        return 48 <= x[0] <= 70 and view.pocket_after(20, 1, n)[1] == 1

    s.poll("pocket 0 past x 48 going right", right_of_48_going_right, within=5)
    s.key_down("Down")
    time.sleep(0.2)
    s.key_up("Down")
    seen = ball_path(s, 0, seconds=3)
    off = [p for p in seen if not on_path(*p)]
    check(not off, f"ball 0 showed off its path at {off}")
    rising = [p for p in seen if p[0] == 1]
    ceiling = [p for p in seen if p[1] == 1]
    falling = [p for p in seen if p[0] > 15 and p[1] > 1]
    check(rising and ceiling and falling,
          f"ball 0 not seen rising, along the ceiling and falling: {seen}")
    columns = {x for x, _ in falling}
    check(len(columns) == 1, f"ball 0 fell in more than one column: {columns}")
    # Held through a few ticks: a charge of at least 2 drops it past x 17.
    check(min(columns) >= 25, f"ball 0 fell at x {min(columns)}: its charge was not counted")
    print(f"  ball 0 seen at {seen}")


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("Up starts a game", check_start),
                                      ("pockets move a pixel a tick", lambda s, status: check_speed(s)),
                                      ("Down fires ball 0", lambda s, status: check_shot(s)),
                                      ("closing ends it", lambda s, status: s.close_cleanly())]))
