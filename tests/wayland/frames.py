"""Frames where the compositor draws none (Weston, as GNOME): libdecor draws
them. Read from the game's own protocol trace (WAYLAND_DEBUG=client): the
window shows its picture, its geometry (set by libdecor) holds a title bar
above the window's own size, and the frame's parts are drawn in buffers of
their own. SIGTERM then ends the game with status 0, as closing does."""

import signal
import sys
import time

from tests.harness import compositors as wc, game_process
from tests.harness.checks import check, run_checks
from tests.wayland.crisp import calls, ints, pictures


def check_frames(args):
    with wc.weston() as weston, wc.Game(args, weston, extra_env={"WAYLAND_DEBUG": "client"}) as game:
        deadline = time.monotonic() + 20
        while not pictures(game.stderr_text()):
            check(game.proc.poll() is None, f"the game ended: {game.stderr_text()[-2000:]}")
            check(time.monotonic() < deadline, "no picture presented within 20 s")
            time.sleep(0.1)
        time.sleep(0.5)
        trace = game.stderr_text()
        game.proc.send_signal(signal.SIGTERM)
        status = game.proc.wait(timeout=5)
    sent = [(iface, msg, a) for out, iface, _, msg, a in calls(trace) if out]
    check(not any(iface == "zxdg_decoration_manager_v1" for iface, _, _ in sent),
          "the game asked Weston for frames it does not offer")
    window = pictures(trace)[-1][5]
    geometry = [ints(a) for iface, msg, a in sent if iface == "xdg_surface" and msg == "set_window_geometry"]
    check(geometry, "no window geometry set: libdecor drew no frame")
    x, y, w, h = geometry[-1]
    check(x == 0 and y < 0 and w == window[0] and h == window[1] - y,
          f"the window's geometry {geometry[-1]} is not its {window[0]}x{window[1]} with a title bar above")
    widths = [ints(a)[2] for iface, msg, a in sent if iface == "wl_shm_pool" and msg == "create_buffer"]
    check(window[0] in widths, f"no part of the frame as wide as the window: buffer widths {widths}")
    check(status == 0, f"SIGTERM ended the game with status {status}, not 0")
    print(f"  the {window[0]}x{window[1]} window under a {-y}-pixel title bar")


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("libdecor's frame on Weston", lambda: check_frames(args))]))
