"""Crisp at the compositor's scale: the picture is drawn at the screen's own
pixels and the compositor never stretches it.

- A whole scale (sway, output scale 2): the picture's buffers carry buffer
  scale 2 and are twice their size on the window, and the screen, read back
  at its own pixels, shows the title at the largest whole zoom of those
  pixels, tiled and floating.
- A fractional scale (KWin's virtual backend at 1.5, which offers
  wp_fractional_scale_v1): the game hears the scale 180/120, and every
  picture buffer it attaches is exactly 1.5 times the viewport destination
  it is shown at, at buffer scale 1, holding the picture at the largest whole
  zoom of the window's device pixels. Read from the game's own protocol
  trace (WAYLAND_DEBUG=client).
"""

import re
import sys
import time

from tests.harness import game_process, game_view as view
from tests.harness import sway as ws
from tests.harness.checks import check, run_checks
from tests.harness import compositors as wc
from tests.wayland.floating import shows_title

FORM_W, FORM_H = view.FORM_W, view.FORM_H
CALL = re.compile(r"^\[\s*[\d.]+\]\s+(->)?\s*(\S+?)@(\d+)\.(\w+)\((.*)\)$")


def calls(trace):
    """(sent by the game, interface, object id, message, arguments) per traced line."""
    for line in trace.splitlines():
        m = CALL.match(line)
        if m:
            yield bool(m.group(1)), m.group(2), int(m.group(3)), m.group(4), m.group(5)


def ints(arguments):
    return [int(a) for a in re.findall(r"-?\d+", arguments)]


def pictures(trace):
    """For every picture buffer attached: (buffer width, height, buffer
    scale, viewport destination width, height) as the game set them, and
    the window's size (the black's destination) then. The picture's surface
    is the one with a viewport that is not the window's first."""
    buffers, scales, destinations, shown = {}, {}, {}, []
    viewport_of, window_size, attached = {}, None, []
    surfaces = []
    for sent, iface, oid, msg, args in calls(trace):
        if not sent:
            continue
        if iface == "wl_shm_pool" and msg == "create_buffer":
            new, _, w, h = ints(args)[:4]
            buffers[new] = (w, h)
        elif iface == "wp_viewporter" and msg == "get_viewport":
            viewport, surface = ints(args)[:2]
            viewport_of[viewport] = surface
            surfaces.append(surface)
        elif iface == "wp_viewport" and msg == "set_destination":
            w, h = ints(args)
            if surfaces and viewport_of.get(oid) == surfaces[0]:
                window_size = (w, h)
            else:
                destinations[viewport_of.get(oid)] = (w, h)
        elif iface == "wl_surface" and msg == "set_buffer_scale":
            scales[oid] = ints(args)[0]
        elif iface == "wl_surface" and msg == "attach" and len(surfaces) > 1 and oid == surfaces[1]:
            buffer = ints(args)[0]
            attached.append(buffer)
            w, h = buffers[buffer]
            shown.append((w, h, scales.get(oid, 1), *destinations[oid], window_size))
    return shown


def check_whole_scale(args):
    title, = view.headless_frames(args, "load\nframe {dir}/title.png\n", ["title.png"])
    with ws.Sway("output HEADLESS-1 scale 2\n") as sway, \
            ws.Game(args, sway, leak_check=False, extra_env={"WAYLAND_DEBUG": "client"}) as game:
        seen = [shows_title(game, title, "tiled at scale 2")]
        sway.swaymsg(f"[pid={game.proc.pid}] floating enable")
        seen.append(shows_title(game, title, "floating at scale 2"))
        logical = game.content()[2:]
        check(seen[-1] == (2 * logical[0], 2 * logical[1]),
              f"the screen shot {seen[-1]} is not twice the {logical} window: the output is not at scale 2")
        shown = pictures(game.stderr_text())
    check(shown, "the game attached no picture buffers")
    for w, h, scale, dw, dh, _ in shown:
        check(scale == 2 and (w, h) == (2 * dw, 2 * dh),
              f"a {w}x{h} buffer at buffer scale {scale} shown at {dw}x{dh}: not twice the size at scale 2")
    print(f"  {len(shown)} buffers, each twice its {shown[-1][3]}x{shown[-1][4]} place, buffer scale 2")


def check_fractional_scale(args):
    with wc.kwin(1.5) as kwin:
        with wc.Game(args, kwin, extra_env={"WAYLAND_DEBUG": "client"}) as game:
            deadline = time.monotonic() + 20
            while not pictures(game.stderr_text()):
                check(game.proc.poll() is None, f"the game ended: {game.stderr_text()[-2000:]}")
                check(time.monotonic() < deadline, "no picture presented within 20 s")
                time.sleep(0.1)
            time.sleep(1.0)  # the sizes KWin gives the window after it maps
            trace = game.stderr_text()
    scales = [ints(a)[0] for sent, iface, _, msg, a in calls(trace)
              if not sent and iface == "wp_fractional_scale_v1" and msg == "preferred_scale"]
    check(scales and scales[-1] == 180, f"the game heard preferred scales {scales}, not 180 (150 %)")
    shown = pictures(trace)
    for w, h, scale, dw, dh, window in shown:
        check(scale == 1 and 2 * w == 3 * dw and 2 * h == 3 * dh,
              f"a {w}x{h} buffer at buffer scale {scale} shown at {dw}x{dh}: not 1.5 times its place")
        device = (round(window[0] * 1.5), round(window[1] * 1.5))
        zoom = min(device[0] // FORM_W, device[1] // FORM_H)
        check(FORM_W * zoom <= w < FORM_W * zoom + 9 and FORM_H * zoom <= h < FORM_H * zoom + 9,
              f"a {w}x{h} buffer in the {window[0]}x{window[1]} window ({device[0]}x{device[1]} screen pixels) "
              f"does not hold the picture at zoom {zoom} with under 9 pixels to spare")
    w, h, _, dw, dh, window = shown[-1]
    print(f"  {len(shown)} buffers; the {window[0]}x{window[1]} window shows a {w}x{h} buffer at {dw}x{dh}")


if __name__ == "__main__":
    args = game_process.arguments(__doc__)
    sys.exit(run_checks([("whole scale 2 under sway", lambda: check_whole_scale(args)),
                         ("fractional scale 1.5 under KWin", lambda: check_fractional_scale(args))]))
