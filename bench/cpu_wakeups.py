#!/usr/bin/env python3
"""CPU time and wake-ups of the game's window, beside a bare window as the
floor, all on one private Xvfb screen in one run.

  python3 -m bench.cpu_wakeups [--build DIR] [--seconds S] [--rounds R]
                             [--screen WxH] [--without-opengl]
                             [--compare PROGRAM]

Each round measures, for S seconds of wall time each (20 by default):
  title          miravolt on its title screen (Timer1 stopped), presenting
                 through the X server's shared memory (no renderer, no OpenGL)
  running        the same miravolt after an Up release from xdotool
  bare gl        miravolt-bench-bare presenting every 60 ms through OpenGL
  bare sw        the same bare window on SDL's software renderer, no OpenGL
  bare sw idle   miravolt-bench-bare --idle on it, only waiting for events
--without-opengl leaves out the OpenGL case (llvmpipe's threads load a
shared machine most). --compare adds "running other": PROGRAM, another build
of miravolt (an earlier commit's, say), running as "running" does. CPU is user + system time of all threads from /proc/PID/stat (10 ms steps)
and, to the nanosecond, their time on the CPU from schedstat; wake-ups are
voluntary context switches summed over /proc/PID/task/*/status (the main
thread's own are shown too); X ms/s is the X server's own CPU time in the
same seconds. Medians over the rounds come last, then the game's program +
X server CPU against the bare software window's in each round.
"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("cpu_wakeups.py: run it from the project's root as: python3 -m bench.cpu_wakeups ...")
from tests.harness import build_folders, proc_readings as proc  # noqa: E402
from tests.harness.game_view import zoom_rule  # noqa: E402
from tests.harness.launch import add_window_options, run_bench, start, stop  # noqa: E402
from tests.harness.stats import median  # noqa: E402
from tests.harness.xlib import MapWatcher  # noqa: E402
from tests.harness.xvfb import Xvfb  # noqa: E402

SETTLE_S = 2.0  # start-up work (renderer, first pictures) left out of the figures

# Program + X server CPU of the running game against the bare software window,
# by the window's zoom: a tick's cost follows the pixels it changes, the
# bare window's the window's area.
BOTH_TARGETS = {6: 0.35, 15: 0.25}


def zoom_of(screen):
    """The window's zoom on a WxH screen, by the game's rule."""
    return zoom_rule(*(int(v) for v in screen.split("x")))


def both(values):
    """Program + X server CPU in ms/s, the program's to the nanosecond."""
    return values["sched_ms_per_s"] + values["x_ms_per_s"]


def sample(xvfb, pid, seconds):
    rates = proc.per_second(seconds, {
        "cpu_ms_per_s": lambda: proc.cpu_seconds(pid) * 1000,
        "sched_ms_per_s": lambda: proc.cpu_seconds_precise(pid) * 1000,
        "wakeups_per_s": lambda: proc.wakeups(pid)[1],
        "main_wakeups_per_s": lambda: proc.wakeups(pid)[0],
        "x_ms_per_s": lambda: xvfb.cpu_seconds() * 1000})
    return {**rates, "threads": proc.threads(pid)}


def press_up(xvfb, window):
    # Press and release: the game starts on the release.
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "key", "Up"],
                   env=xvfb.env(), check=True, timeout=10)


def measure_game(xvfb, program, presenter, seconds, title=True):
    """The game running (and first on its title screen when `title`)."""
    watcher = MapWatcher(xvfb.display)
    proc = start([program], xvfb, presenter)
    try:
        _, window = watcher.wait_mapped("Miravolt")
        time.sleep(SETTLE_S)
        on_title = sample(xvfb, proc.pid, seconds) if title else None
        press_up(xvfb, window)
        time.sleep(0.5)
        running = sample(xvfb, proc.pid, seconds)
    finally:
        watcher.close()
        stop(proc)
    return on_title, running


def measure_bare(xvfb, program, args, presenter, seconds):
    watcher = MapWatcher(xvfb.display)
    proc = start([program] + args, xvfb, presenter)
    try:
        watcher.wait_mapped("miravolt-bench-bare")
        time.sleep(SETTLE_S)
        return sample(xvfb, proc.pid, seconds)
    finally:
        watcher.close()
        stop(proc)


def one_round(xvfb, game, bare, seconds, opengl, other):
    title, running = measure_game(xvfb, game, "default", seconds)
    cases = {"title": title, "running": running}
    if other:
        cases["running other"] = measure_game(xvfb, other, "default", seconds, title=False)[1]
    if opengl:
        cases["bare gl"] = measure_bare(xvfb, bare, [], "opengl", seconds)
    cases["bare sw"] = measure_bare(xvfb, bare, [], "software", seconds)
    cases["bare sw idle"] = measure_bare(xvfb, bare, ["--idle"], "software", seconds)
    return cases


def row(name, values):
    print(f"{name:<13} {values['cpu_ms_per_s']:9.2f} {values['sched_ms_per_s']:9.3f} {values['wakeups_per_s']:10.2f} "
          f"{values['main_wakeups_per_s']:10.2f} {values['threads']:7g} {values['x_ms_per_s']:9.2f}")


def verdict(ok):
    return "met" if ok else "missed"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_window_options(parser)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--without-opengl", action="store_true", help="leave out the OpenGL case")
    parser.add_argument("--compare", metavar="PROGRAM", help="another build of miravolt to measure running")
    args = parser.parse_args()
    if args.seconds <= 0 or args.rounds <= 0:
        sys.exit("cpu_wakeups.py: --seconds and --rounds must be above 0")
    how = build_folders.native_build(args.build)
    game = build_folders.program(args.build, "linux", "miravolt", how)
    bare = build_folders.program(args.build, "bench", "miravolt-bench-bare", how)
    if args.compare and not os.access(args.compare, os.X_OK):
        sys.exit(f"cpu_wakeups.py: no program {args.compare} (--compare)")
    build_folders.tools({"Xvfb": "xvfb", "xdotool": "xdotool"})

    results = {}
    header = (f"{'case':<13} {'CPU ms/s':>9} {'sched ms/s':>9} {'wakeups/s':>10} {'main thr/s':>10} "
              f"{'threads':>7} {'X ms/s':>9}")
    with Xvfb(args.screen) as xvfb:
        for r in range(args.rounds):
            print(f"round {r + 1} of {args.rounds}, {args.seconds:g} s a case, screen {args.screen}", flush=True)
            print(header)
            for case, values in one_round(xvfb, game, bare, args.seconds, not args.without_opengl, args.compare).items():
                results.setdefault(case, []).append(values)
                row(case, values)
            sys.stdout.flush()

    medians = {case: {key: median([v[key] for v in runs]) for key in runs[0]}
               for case, runs in results.items()}
    print(f"\nmedians of {args.rounds} rounds")
    print(header)
    for case, values in medians.items():
        row(case, values)
    ours = medians["running"]
    print()
    for floor, target in (("bare gl", 0.4), ("bare sw", None)):
        if floor not in medians:
            continue
        ratio = ours["sched_ms_per_s"] / medians[floor]["sched_ms_per_s"]
        goal = f" (target <= {target}: {verdict(ratio <= target)})" if target else ""
        print(f"running game CPU / {floor} CPU (schedstat) = {ratio:.3f}{goal}")
    for case in ("running", "running other", "bare sw", "bare gl"):
        if case not in medians:
            continue
        v = medians[case]
        print(f"{case}: program {v['sched_ms_per_s']:.2f} + X server {v['x_ms_per_s']:.2f} = "
              f"{v['sched_ms_per_s'] + v['x_ms_per_s']:.2f} CPU ms/s")
    zoom = zoom_of(args.screen)
    per_round = [both(r) / both(b) for r, b in zip(results["running"], results["bare sw"])]
    ratio = both(ours) / both(medians["bare sw"])
    target = BOTH_TARGETS.get(zoom)
    goal = f" (target <= {target} at zoom {zoom}: {verdict(ratio <= target)})" if target else f" (zoom {zoom})"
    print(f"running game program + X server / bare sw program + X server = {ratio:.3f}{goal}; "
          f"round by round {', '.join(f'{r:.3f}' for r in per_round)}")
    print(f"running game wake-ups: {ours['wakeups_per_s']:.1f}/s all threads, "
          f"{ours['main_wakeups_per_s']:.1f}/s main thread (one a tick is 16.7/s)")
    title = medians["title"]
    print(f"title screen: CPU {title['cpu_ms_per_s']:.2f} ms/s ({title['sched_ms_per_s']:.3f} by schedstat), "
          f"wake-ups {title['wakeups_per_s']:.2f}/s (target 0 and 0: "
          f"{verdict(title['cpu_ms_per_s'] == 0 and title['wakeups_per_s'] == 0)})")


if __name__ == "__main__":
    run_bench(main)
