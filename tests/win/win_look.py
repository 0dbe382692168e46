"""miravolt.exe as it first shows under Wine: caption, size at the Linux
window's zoom, centred, fixed, its icon, and the title screen pixel for
pixel; then the title screen costs no CPU, in the program or the wine
server, and Alt+F4 ends the program with status 0."""

import sys
import time

import wine_session as ws
import look
import xsession as xs

IDLE_SECONDS = 3.0


def check_idle(s):
    # Nothing moves on the title screen, so nothing may run: no timer, no polling.
    time.sleep(0.5)  # the first picture and the focus have settled
    game, server = ws.idle_cpu(s, IDLE_SECONDS)
    print(f"  {IDLE_SECONDS:.0f} s of title screen: {game * 10} ms CPU in the program, {server * 10} ms in the wine server")
    xs.check(game == 0 and server == 0,
             f"the title screen used CPU: {game} ticks in the program, {server} in the wine server")


def check_alt_f4(s):
    s.xdotool("windowfocus", "--sync", str(s.window))
    s.key("alt+F4")
    status = s.wait_exit(within=ws.CLOSE_WITHIN)
    xs.check(status == 0, f"Alt+F4 ended the program with status {status}; stderr: {s.game_stderr()}")


if __name__ == "__main__":
    sys.exit(ws.main(__doc__, [("caption, size, place and icon", lambda s, status: look.check_design(s)),
                               ("title screen", lambda s, status: look.check_title(s)),
                               ("no CPU on the title screen", lambda s, status: check_idle(s)),
                               ("Alt+F4 ends it", lambda s, status: check_alt_f4(s))]))
