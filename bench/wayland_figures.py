#!/usr/bin/env python3
"""The native Wayland window beside its floor, in one run: memory, CPU and
wake-ups of a running game; then the length of a whole game with the window
hidden for part of it.

  python3 -m bench.wayland_figures [--build DIR] [--seconds S] [--rounds R]
                                   [--hidden-games N]

Every round starts a private headless sway (1280x1024; see
tests/harness/sway.py) and measures in it, one after the other (the order
alternating from round to round), each for S seconds (10 by default) of a
game started by an Up release, floating at the same 564 x 432 (zoom 6):
  floor   miravolt-bench-wayland-floor 6 (bench/wayland_floor.cpp): the
          least Wayland client with the same core, picture and rectangles
  game    miravolt, its own Wayland window
CPU is each program's time on the CPU (all threads, schedstat) per second
of wall time, and sway's beside it; wake-ups are the program's voluntary
context switches per second; memory is VmRSS at the end and VmHWM; "mapped"
names any of libSDL2, libEGL, libGL or libLLVM in the program's memory.
Medians over the rounds come last, with the game's ratios to the floor.

Then N whole games (0 by default) on Wayland, tiled, hidden on another
workspace from 5 s to 30 s, each timed from the game's own Wayland trace as
the test tests/wayland/hidden_game.py does it, from tick 50's picture (3 s
in) to TIME OVER's: target 967 x 60 ms = 58.02 s.
"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("wayland_figures.py: run it from the project's root as: python3 -m bench.wayland_figures ...")
from tests.harness import build_folders, proc_readings as proc, sway as ws  # noqa: E402
from tests.harness.checks import check  # noqa: E402
from tests.harness.game_process import end_group  # noqa: E402
from tests.harness.launch import run_bench  # noqa: E402
from tests.harness.stats import median  # noqa: E402
from tests.wayland import hidden_game  # noqa: E402

SETTLE_S = 2.0  # start-up work (first pictures, floating) left out
ZOOM = 6  # the game's own on a 1280x1024 output
HEAVY = ("libSDL2", "libEGL", "libGL", "libLLVM")


class Args:
    def __init__(self, miravolt):
        self.miravolt = miravolt


def heavy_mapped(pid):
    with open(f"/proc/{pid}/maps") as f:
        names = {os.path.basename(line.split()[-1]) for line in f if "/" in line}
    return sorted({lib for lib in HEAVY for name in names if name.startswith(lib)})


def measure(argv, sway, seconds):
    env = ws.game_environment(sway, leak_check=False)
    proc_ = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        deadline = time.monotonic() + 20
        while not ((node := sway.window_of(proc_.pid)) and node.get("visible")):
            check(proc_.poll() is None, f"{argv[0]} ended with status {proc_.returncode}")
            check(time.monotonic() < deadline, f"{argv[0]}: no window within 20 s")
            time.sleep(0.05)
        sway.keys("-P", "Up", "-s", "50", "-p", "Up")
        time.sleep(SETTLE_S)
        node = sway.window_of(proc_.pid)
        size = f"{node['window_rect']['width']}x{node['window_rect']['height']}"
        woken = proc.wakeups(proc_.pid)[1]
        start = time.monotonic()
        cpu, server = proc.cpu_ms_per_s([proc_.pid, sway.proc.pid], seconds)
        wakeups = (proc.wakeups(proc_.pid)[1] - woken) / (time.monotonic() - start)
        rss, hwm = proc.memory_kib(proc_.pid)
        return {"cpu": cpu, "server": server, "both": cpu + server, "wakeups": wakeups, "rss": rss / 1024,
                "hwm": hwm / 1024, "size": size, "mapped": ",".join(heavy_mapped(proc_.pid)) or "none"}
    finally:
        end_group(proc_)


def row(name, r):
    return (f"| {name} | {r['size']} | {r['cpu']:.2f} ms/s | {r['server']:.2f} ms/s | {r['both']:.2f} ms/s | "
            f"{r['wakeups']:.1f}/s | {r['rss']:.1f} MiB | {r['hwm']:.1f} MiB | {r['mapped']} |")


HEADER = ("| case | window | program CPU | sway CPU | both | wake-ups | VmRSS | VmHWM | mapped |\n"
          "|---|---|---|---|---|---|---|---|---|")


def print_medians(results, rounds):
    print(f"\nmedians over {rounds} rounds (spread: lowest to highest)\n{HEADER}")
    medians = {}
    for name, runs in results.items():
        medians[name] = {k: median([r[k] for r in runs]) if k not in ("size", "mapped") else runs[0][k]
                         for k in runs[0]}
        print(row(name, medians[name]))
    for name, runs in results.items():
        spread = ", ".join(f"{k} {min(r[k] for r in runs):.2f}-{max(r[k] for r in runs):.2f}"
                           for k in ("both", "wakeups", "rss"))
        print(f"{name}: {spread}")
    floor, game = medians["floor"], medians["game"]
    print(f"\ngame / floor: memory {game['rss'] / floor['rss']:.2f} x (at most 2), program + sway CPU "
          f"{game['both'] / floor['both']:.2f} x (at most 1.15), wake-ups {game['wakeups']:.1f}/s against "
          f"{floor['wakeups']:.1f}/s")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/bench", help="a build directory with miravolt and the benches")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--hidden-games", type=int, default=0)
    args = parser.parse_args()
    how = build_folders.native_build(args.build)
    miravolt = build_folders.program(args.build, "linux", "miravolt", how)
    floor = build_folders.program(args.build, "bench", "miravolt-bench-wayland-floor", how)
    build_folders.tools({"sway": "sway", "swaymsg": "sway", "wtype": "wtype"})

    cases = {"floor": [floor, str(ZOOM)], "game": [miravolt]}
    results = {name: [] for name in cases}
    for n in range(args.rounds):
        print(f"round {n + 1}\n{HEADER}", flush=True)
        order = list(cases) if n % 2 == 0 else list(reversed(cases))
        with ws.Sway(ws.FLOATING) as sway:
            for name in order:
                r = measure(cases[name], sway, args.seconds)
                results[name].append(r)
                print(row(name, r), flush=True)
    if args.rounds > 0:
        print_medians(results, args.rounds)
    for n in range(args.hidden_games):
        with ws.Sway() as sway:
            span, frames, quiet, gap, pictures = hidden_game.play_hidden(Args(miravolt), sway)
        off = (span - hidden_game.TICKS_SPAN) * 1000
        print(f"hidden game {n + 1}: {frames} pictures; tick {hidden_game.FROM_TICK}'s to TIME OVER's "
              f"{span:.4f} s ({off:+.1f} ms against {hidden_game.TICKS_SPAN:.2f} s); while hidden one picture "
              f"every {gap * 1000:.2f} ms (median)", flush=True)
    return 0


if __name__ == "__main__":
    run_bench(main)
