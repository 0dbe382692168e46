"""miravolt.exe as it first shows under Wine: caption, size at the Linux
window's zoom, centred, fixed, its icon, and the title screen pixel for
pixel; then the title screen costs no CPU: the program is never woken, so
it asks nothing of the wine server either (which wakes every 16 ms for
Wine's own clock whatever runs); and Alt+F4 ends it with status 0."""

import sys
import time

from tests.harness import wine as ws
from tests.harness.checks import check
from tests.window import look

IDLE_SECONDS = 3.0


def check_idle(s):
    # Nothing moves on the title screen, so nothing may run: no timer, no polling.
    time.sleep(0.5)  # the first picture and the focus have settled
    cpu, woken, server = ws.idle(s, IDLE_SECONDS)
    print(f"  {IDLE_SECONDS:.0f} s of title screen: {cpu * 10} ms CPU and {woken} wake-ups in the program; "
          f"{server * 10} ms CPU in the wine server")
    check(cpu == 0 and woken == 0, f"the title screen used {cpu * 10} ms CPU and woke the program {woken} times")


def check_alt_f4(s):
    s.xdotool("windowfocus", "--sync", str(s.window))
    s.key("alt+F4")
    status = s.wait_exit(within=ws.CLOSE_WITHIN)
    check(status == 0, f"Alt+F4 ended the program with status {status}; stderr: {s.game_stderr()}")


if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("caption, size, place and icon", lambda s, status: look.check_design(s)),
                               ("title screen", lambda s, status: look.check_title(s)),
                               ("no CPU on the title screen", lambda s, status: check_idle(s)),
                               ("Alt+F4 ends it", lambda s, status: check_alt_f4(s))]))
