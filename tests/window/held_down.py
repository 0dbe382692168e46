"""Down held for more than a second, with the keyboard repeating it, charges
ball 0 alone: the repeats neither fire it nor charge the next ball, and on
the release only ball 0 leaves the lane, charged enough to run the whole
ceiling."""

import sys

from tests.harness import pictures, game_view as view, x_session
from tests.harness.checks import check
from tests.window import play

HOLD = 1.2  # seconds: twenty ticks, and some thirty repeats at the rate below


def check_held_down(s, status):
    # Repeats soon and fast, as `xset r rate 200 30` would set them (xset is
    # not needed for it): the server then sends the game a press every 33 ms
    # from 200 ms on, just as a held key on a real keyboard does.
    display = s.connect()
    try:
        on, delay, interval = display.set_auto_repeat(200, 33)
    finally:
        display.close()
    check(on and (delay, interval) == (200, 33), f"keyboard repeat is {on}, {delay}/{interval} ms")

    s.key("Up")
    s.poll("status line of a new game", lambda sh: status.reading(sh.game) in (61, 60), within=3)
    s.key_down("Down")
    try:
        # While Down is held nothing leaves the lane.
        stray = play.ball_path(s, ball=0, seconds=HOLD, until_gone=False)
        check(not stray, f"ball 0 left the lane while Down was held: {stray}")
    finally:
        s.key_up("Down")
    seen = play.ball_path(s, ball=0, seconds=4)
    off = [p for p in seen if not play.on_path(*p)]
    check(not off, f"ball 0 showed off its path at {off}")
    check(any(x == 1 for x, _ in seen) and any(y == 1 for _, y in seen),
          f"ball 0 not seen rising and along the ceiling: {seen}")
    # Twenty ticks of charge take it to the right wall; a repeat that fired
    # it would have dropped it at x 17 or 25.
    far = max(x for x, _ in seen)
    check(far >= 73, f"ball 0 went no further right than x {far}: the charge did not last the hold")
    # Out of sight now, and the two other balls still wait.
    shot = s.game_picture()
    for k, picture in enumerate(view.BALLS):
        places = [p for p in pictures.sprite_positions(shot.game, picture) if p != view.LANE]
        check(not places, f"ball {k} shows at {places} after ball 0's flight ({s.save(shot, 'after')})")
    check(play.lane_holds_a_ball(shot.game), "no ball waits in the lane after ball 0's flight")
    print(f"  ball 0 seen at {seen}")


if __name__ == "__main__":
    sys.exit(x_session.main(__doc__, [("held Down charges one ball", check_held_down)]))
