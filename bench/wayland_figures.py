#!/usr/bin/env python3
"""The native Wayland window beside the X11 window, in one run: memory and
CPU of a running game, and the length of a whole game with the window
hidden for part of it.

  python3 -m bench.wayland_figures [--build DIR] [--seconds S] [--rounds R]
                                   [--hidden-games N]

Every round starts a private Xvfb (1280x1024, no window manager) and a
private headless sway (1280x1024; see tests/wayland/swaysession.py) and
measures, one after the other, each for S seconds (10 by default) of a game
started by an Up release:
  x11             miravolt on Xvfb, as it presents there (its window's
                  surface, no OpenGL), 564 x 432 (zoom 6)
  wayland         miravolt with SDL_VIDEODRIVER=wayland, floating from the
                  start, so at the same 564 x 432, as it presents there
                  (SDL's default renderer, OpenGL)
  wayland gles2   the same on SDL_RENDER_DRIVER=opengles2
  wayland sw      the same on SDL_RENDER_DRIVER=software: SDL 2.26's Wayland
                  windows have no surface of their own, so its picture still
                  reaches the compositor through OpenGL
  wayland tiled   the default again, made tiled: 1276 x 997 (zoom 13)
  x11 title, wayland title   the title screen (Timer1 stopped)
CPU is the game's time on the CPU (all threads, schedstat) per second of
wall time, and its display server's (Xvfb or sway) beside it; memory is
VmRSS at the end and VmHWM. Medians over the rounds come last.

Then N whole games (1 by default) on Wayland, tiled (1276 x 997), hidden
on another workspace from 5 s to 30 s, each timed from the game's own
Wayland trace as the test tests/wayland/hidden_game.py does it, from tick
50's picture (3 s in) to TIME OVER's: target 967 x 60 ms = 58.02 s +- 5 ms,
so that the clock stays within 5 ms of 61.02 s.
"""

import argparse
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("wayland_figures.py: run it from the project's root as: python3 -m bench.wayland_figures ...")
from tests.harness import build_folders, proc_readings as proc, sway as ws  # noqa: E402
from tests.harness.launch import run_bench, start, stop  # noqa: E402
from tests.harness.stats import median  # noqa: E402
from tests.harness.xlib import MapWatcher  # noqa: E402
from tests.harness.xvfb import Xvfb  # noqa: E402
from tests.wayland import hidden_game  # noqa: E402

SETTLE_S = 2.0  # start-up work (renderer, first pictures, floating) left out

CASES = [
    # (name, on Wayland, SDL_RENDER_DRIVER or None, floating, playing)
    ("x11", False, None, False, True),
    ("wayland", True, None, True, True),
    ("wayland gles2", True, "opengles2", True, True),
    ("wayland sw", True, "software", True, True),
    ("wayland tiled", True, None, False, True),
    ("x11 title", False, None, False, False),
    ("wayland title", True, None, True, False),
]


class Args:
    def __init__(self, miravolt):
        self.miravolt = miravolt


def measure(miravolt, xvfb, sway, case, seconds):
    name, wayland, renderer, floating, playing = case
    extra = {"SDL_RENDER_DRIVER": renderer} if renderer else {}
    if wayland:
        with ws.Game(Args(miravolt), sway, leak_check=False, extra_env=extra) as game:
            if not floating:
                sway.swaymsg(f"[pid={game.proc.pid}] floating disable")
            if playing:
                sway.keys("-P", "Up", "-s", "50", "-p", "Up")
            return sample(game.proc.pid, sway.proc.pid, lambda: game.content()[2:], seconds)
    watcher = MapWatcher(xvfb.display)
    game = start([miravolt], xvfb)
    try:
        watcher.wait_mapped("Miravolt")
        watcher.close()
        if playing:
            subprocess.run(["xdotool", "search", "--name", "Miravolt", "windowfocus", "--sync", "key", "Up"],
                           env=xvfb.env(), check=True, capture_output=True, timeout=20)
        return sample(game.pid, xvfb.proc.pid, lambda: x11_size(xvfb), seconds)
    finally:
        stop(game)


def x11_size(xvfb):
    out = subprocess.run(["xdotool", "search", "--name", "Miravolt", "getwindowgeometry"], env=xvfb.env(),
                         check=True, capture_output=True, text=True, timeout=20).stdout
    return tuple(int(v) for v in out.split("Geometry:")[1].split()[0].split("x"))


def sample(pid, server, window_size, seconds):
    """The program's and its display server's CPU over `seconds`, after
    SETTLE_S, its memory at the end and its window's size."""
    time.sleep(SETTLE_S)
    size = window_size()
    woken = proc.wakeups(pid)[1]
    start = time.monotonic()
    cpu, server_cpu = proc.cpu_ms_per_s([pid, server], seconds)
    wakeups = (proc.wakeups(pid)[1] - woken) / (time.monotonic() - start)
    rss, hwm = proc.memory_kib(pid)
    return {"cpu": cpu, "server": server_cpu, "wakeups": wakeups, "rss": rss / 1024, "hwm": hwm / 1024,
            "threads": proc.threads(pid), "size": f"{size[0]}x{size[1]}"}


def row(name, r):
    return (f"| {name} | {r['size']} | {r['cpu']:.2f} ms/s | {r['server']:.2f} ms/s | {r['wakeups']:.1f}/s | "
            f"{r['rss']:.1f} MiB | "
            f"{r['hwm']:.1f} MiB | {r['threads']} |")


HEADER = ("| case | window | game CPU | display server CPU | wake-ups | VmRSS | VmHWM | threads |\n"
          "|---|---|---|---|---|---|---|---|")


def print_medians(results, rounds):
    print(f"\nmedians over {rounds} rounds\n{HEADER}")
    medians = {}
    for name, runs in results.items():
        medians[name] = {k: median([r[k] for r in runs]) if k != "size" else runs[0][k]
                         for k in runs[0]}
        print(row(name, medians[name]))
    x11, wl = medians["x11"], medians["wayland"]
    print(f"\nwayland / x11, running game at the same size: memory {wl['rss'] / x11['rss']:.1f} x, "
          f"game CPU {wl['cpu'] / x11['cpu']:.1f} x, game + server CPU "
          f"{(wl['cpu'] + wl['server']) / (x11['cpu'] + x11['server']):.1f} x")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/bench", help="a build directory with miravolt")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--hidden-games", type=int, default=1)
    args = parser.parse_args()
    miravolt = build_folders.program(args.build, "linux", "miravolt", build_folders.native_build(args.build))
    build_folders.tools({"Xvfb": "xvfb", "xdotool": "xdotool", "sway": "sway", "swaymsg": "sway",
                         "grim": "grim", "wtype": "wtype"})

    results = {case[0]: [] for case in CASES}
    for n in range(args.rounds):
        print(f"round {n + 1}\n{HEADER}", flush=True)
        with Xvfb() as xvfb, ws.Sway(ws.FLOATING) as sway:
            for case in CASES:
                r = measure(miravolt, xvfb, sway, case, args.seconds)
                results[case[0]].append(r)
                print(row(case[0], r), flush=True)

    if args.rounds > 0:
        print_medians(results, args.rounds)
    for n in range(args.hidden_games):
        with ws.Sway() as sway:
            span, frames, quiet, gap, pictures = hidden_game.play_hidden(Args(miravolt), sway)
        off = (span - hidden_game.TICKS_SPAN) * 1000
        verdict = "met" if abs(off) <= 5 and quiet >= hidden_game.QUIET else "missed"
        start = hidden_game.seconds(pictures[hidden_game.FROM_TICK], pictures[0])
        print(f"hidden game {n + 1}: {frames} pictures; tick {hidden_game.FROM_TICK}'s picture {start:.4f} s "
              f"after the start's, from it to TIME OVER's {span:.4f} s ({off:+.1f} ms against "
              f"{hidden_game.TICKS_SPAN:.2f} s): {verdict}; while hidden one picture every {gap * 1000:.2f} ms "
              f"(median)", flush=True)
    return 0


if __name__ == "__main__":
    run_bench(main)
