#!/usr/bin/env python3
"""What a plugged-in game pad costs the window: CPU time and wake-ups on the
title screen and in a running game, without a pad and with one, on a
private Xvfb.

  python3 -m bench.pad_cost [--build DIR] [--seconds S] [--rounds R] [--screen WxH] [--wayland]

The pad is SDL's virtual game controller, plugged in through the game's
MIRAVOLT_VIRTUAL_PAD seam (a FIFO) and then left alone, as a pad lies on a
desk between presses. Cases, S seconds each (10 by default):
  no pad          the game as it starts, SDL's joystick support running
  pad             a pad plugged in: the waiting screens read it ten times a
                  second, a running game at its ticks
--wayland adds the title screen of the native Wayland window on a headless
sway, where the game waits through SDL's own wait: without a pad, with one,
and with one and SDL_AUTO_UPDATE_JOYSTICKS=1 (SDL's automatic joystick
updates, which the game turns off: with them SDL 2.26 polls every
millisecond while a pad is plugged in).
TIME OVER waits exactly as the title screen does (no tick due), so the title
stands for both. CPU is schedstat's, all threads; wake-ups are voluntary
context switches over all threads. Medians over the rounds come last.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("pad_cost.py: run it from the project's root as: python3 -m bench.pad_cost ...")
from tests.harness import build_folders, proc_readings as proc  # noqa: E402
from tests.harness.launch import add_window_options, run_bench, start, stop  # noqa: E402
from tests.harness import sway  # noqa: E402
from tests.harness.stats import median  # noqa: E402
from tests.harness.virtual_pad import Pad  # noqa: E402
from tests.harness.xlib import MapWatcher  # noqa: E402
from tests.harness.xvfb import Xvfb  # noqa: E402

SETTLE_S = 2.0

CASES = {"no pad": False, "pad": True}


def sample(pid, seconds):
    return proc.per_second(seconds, {
        "cpu_ms_per_s": lambda: proc.cpu_seconds_precise(pid) * 1000,
        "wakeups_per_s": lambda: proc.wakeups(pid)[1]})


def measure(xvfb, game, fifo, plugged, seconds):
    """The title screen, then a running game, of one miravolt."""
    os.environ["MIRAVOLT_VIRTUAL_PAD"] = fifo
    watcher = MapWatcher(xvfb.display)
    program = start([game], xvfb)
    pad = None
    try:
        _, window = watcher.wait_mapped("Miravolt")
        pad = Pad(fifo)
        if plugged:
            pad.send("plug")
        time.sleep(SETTLE_S)
        title = sample(program.pid, seconds)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "key", "Up"],
                       env=xvfb.env(), check=True, timeout=10)
        time.sleep(0.5)
        running = sample(program.pid, seconds)
    finally:
        if pad is not None:
            pad.close()
        watcher.close()
        stop(program)
    return {"title": title, "running": running}


WAYLAND_CASES = {"no pad": (False, {}), "pad": (True, {}),
                 "pad, SDL reads": (True, {"SDL_AUTO_UPDATE_JOYSTICKS": "1"})}


class _Args:
    """What tests.harness.sway.Game reads of a test's arguments."""

    def __init__(self, miravolt):
        self.miravolt = miravolt


def measure_wayland(game, fifo, plugged, env, seconds):
    """The native Wayland window's title screen."""
    with sway.Sway() as compositor, \
            sway.Game(_Args(game), compositor, leak_check=False, extra_env={"MIRAVOLT_VIRTUAL_PAD": fifo, **env}) as g:
        pad = Pad(fifo)
        try:
            if plugged:
                pad.send("plug")
            time.sleep(SETTLE_S)
            return sample(g.proc.pid, seconds)
        finally:
            pad.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_window_options(parser)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--wayland", action="store_true", help="add the native Wayland window's title screen")
    args = parser.parse_args()
    if args.seconds <= 0 or args.rounds <= 0:
        sys.exit("pad_cost.py: --seconds and --rounds must be above 0")
    how = build_folders.native_build(args.build)
    game = build_folders.program(args.build, "linux", "miravolt", how)
    build_folders.tools({"Xvfb": "xvfb", "xdotool": "xdotool"})

    results = {}
    with tempfile.TemporaryDirectory(prefix="miravolt-pad-cost") as folder, Xvfb(args.screen) as xvfb:
        fifo = os.path.join(folder, "pad")
        os.mkfifo(fifo)
        for r in range(args.rounds):
            print(f"round {r + 1} of {args.rounds}, {args.seconds:g} s a case", flush=True)
            for case, plugged in CASES.items():
                for screen, values in measure(xvfb, game, fifo, plugged, args.seconds).items():
                    results.setdefault((case, screen), []).append(values)
                    print(f"  {case:<15} {screen:<13} {values['cpu_ms_per_s']:8.3f} ms/s "
                          f"{values['wakeups_per_s']:8.2f} wake-ups/s", flush=True)
            if not args.wayland:
                continue
            for case, (plugged, env) in WAYLAND_CASES.items():
                values = measure_wayland(game, fifo, plugged, env, args.seconds)
                results.setdefault((case, "Wayland title"), []).append(values)
                print(f"  {case:<15} {'Wayland title':<13} {values['cpu_ms_per_s']:8.3f} ms/s "
                      f"{values['wakeups_per_s']:8.2f} wake-ups/s", flush=True)
    print(f"\nmedians of {args.rounds} rounds")
    print(f"{'case':<15} {'screen':<13} {'CPU ms/s':>8} {'wake-ups/s':>11}")
    for (case, screen), runs in results.items():
        print(f"{case:<15} {screen:<13} {median([v['cpu_ms_per_s'] for v in runs]):8.3f} "
              f"{median([v['wakeups_per_s'] for v in runs]):11.2f}")


if __name__ == "__main__":
    run_bench(main)
