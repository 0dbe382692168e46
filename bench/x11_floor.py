#!/usr/bin/env python3
"""The X11 window beside its floor, in one run on one private Xvfb screen.

  python3 -m bench.x11_floor [--build DIR] [--rounds R] [--seconds S]
                             [--screen WxH] [--fullscreen]

The floor is miravolt-bench-bare (bench/bare_x11.cpp): the least X11 client
that shows the picture at the game's zoom and puts three changed
rectangles every 60 ms through MIT-SHM. Each round runs the game, then the
floor, so both meet the same load: start-up (start to the window mapped, as
the X server reports it), then the waiting screen's wake-ups (the game's
title; the floor --idle is not run), then S seconds playing (the game after
an Up release): program CPU to the nanosecond (schedstat) and the X
server's in the same seconds, wake-ups (voluntary context switches, all
threads), and resident memory at the end. --fullscreen runs both covering
the screen (1920x1080 unless --screen says). Medians and the spread (lowest
and highest) over the rounds come last, with the game's ratio to its floor.
"""

import argparse
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("x11_floor.py: run it from the project's root as: python3 -m bench.x11_floor ...")
from tests.harness import build_folders, proc_readings as proc  # noqa: E402
from tests.harness.launch import add_window_options, run_bench, start, stop  # noqa: E402
from tests.harness.stats import median  # noqa: E402
from tests.harness.xlib import MapWatcher  # noqa: E402
from tests.harness.xvfb import Xvfb  # noqa: E402

SETTLE_S = 1.0  # start-up work left out of the figures
TICKS_PER_S = 1000 / 60


def measure(xvfb, argv, name, seconds, press_up):
    watcher = MapWatcher(xvfb.display)
    started = time.monotonic()
    program = start(argv, xvfb)
    try:
        mapped, window = watcher.wait_mapped(name)
        time.sleep(SETTLE_S)
        waiting = None
        if press_up:
            waiting = proc.per_second(2.0, {"w": lambda: proc.wakeups(program.pid)[1]})["w"]
            subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "key", "Up"],
                           env=xvfb.env(), check=True, timeout=10)
            time.sleep(0.5)
        rates = proc.per_second(seconds, {
            "program": lambda: proc.cpu_seconds_precise(program.pid) * 1000,
            "x": lambda: xvfb.cpu_seconds() * 1000,
            "wakeups": lambda: proc.wakeups(program.pid)[1]})
        rss, _ = proc.memory_kib(program.pid)
    finally:
        watcher.close()
        stop(program)
    return {"startup_ms": (mapped - started) * 1000, "program_ms": rates["program"], "x_ms": rates["x"],
            "both_ms": rates["program"] + rates["x"], "wakeups_tick": rates["wakeups"] / TICKS_PER_S,
            "rss_kib": rss, "waiting_wakeups_s": waiting}


COLUMNS = [("startup_ms", "start ms", "{:8.1f}"), ("program_ms", "prog ms/s", "{:9.2f}"),
           ("x_ms", "X ms/s", "{:8.2f}"), ("both_ms", "both ms/s", "{:9.2f}"),
           ("wakeups_tick", "wake/tick", "{:9.2f}"), ("rss_kib", "RSS KiB", "{:8.0f}")]


def row(name, values):
    cells = " ".join(fmt.format(values[key]).rjust(len(title)) for key, title, fmt in COLUMNS)
    print(f"{name:<6} {cells}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_window_options(parser)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--fullscreen", action="store_true")
    args = parser.parse_args()
    if args.rounds <= 0 or args.seconds <= 0:
        sys.exit("x11_floor.py: --rounds and --seconds must be above 0")
    screen = "1920x1080" if args.fullscreen and args.screen == "1280x1024" else args.screen
    how = build_folders.native_build(args.build)
    game = build_folders.program(args.build, "linux", "miravolt", how)
    floor = build_folders.program(args.build, "bench", "miravolt-bench-bare", how)
    build_folders.tools({"Xvfb": "xvfb", "xdotool": "xdotool"})
    extra = ["--fullscreen"] if args.fullscreen else []
    header = f"{'':<6} " + " ".join(title for _, title, _ in COLUMNS)
    runs = {"game": [], "floor": []}
    with Xvfb(screen) as xvfb:
        for r in range(args.rounds):
            print(f"round {r + 1} of {args.rounds}, screen {screen}{' fullscreen' if extra else ''}", flush=True)
            print(header)
            runs["game"].append(measure(xvfb, [game, *extra], "Miravolt", args.seconds, True))
            row("game", runs["game"][-1])
            runs["floor"].append(measure(xvfb, [floor, *extra], "miravolt-bench-bare", args.seconds, False))
            row("floor", runs["floor"][-1])
            sys.stdout.flush()
    print(f"\nmedians of {args.rounds} rounds")
    print(header)
    for name, values in runs.items():
        row(name, {key: median([v[key] for v in values]) for key, _, _ in COLUMNS})
    for key, title, _ in COLUMNS:
        ratios = [g[key] / f[key] for g, f in zip(runs["game"], runs["floor"]) if f[key]]
        if ratios:
            print(f"game / floor, {title}: median {median(ratios):.3f} (rounds {min(ratios):.3f} to {max(ratios):.3f})")
    waiting = [g["waiting_wakeups_s"] for g in runs["game"]]
    print(f"game's title screen: wake-ups/s median {median(waiting):.2f} (rounds {min(waiting):.2f} to {max(waiting):.2f})")


if __name__ == "__main__":
    run_bench(main)
