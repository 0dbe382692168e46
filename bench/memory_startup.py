#!/usr/bin/env python3
"""Memory and start-up of the game's window beside a bare window, on one
private Xvfb screen in one run.

  python3 -m bench.memory_startup [--build DIR] [--rounds R] [--screen WxH]

Start-up is the time from starting the program to its window being mapped,
as the X server reports it. Neither program prints anything, and both show
their window only after presenting the first picture into it, so the mapping
stands in for the first presented frame. Memory is VmRSS and VmHWM from
/proc/PID/status, 2 s after the window appeared. The programs:
  miravolt      presenting through the X server's shared memory (no
                renderer, no OpenGL)
  bare gl       miravolt-bench-bare --idle through OpenGL
  bare sw       the same bare window on SDL's software renderer, no OpenGL
Each round starts each program once, in turns, after one start of each
that is not counted (cold caches).
"""

import argparse
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("memory_startup.py: run it from the project's root as: python3 -m bench.memory_startup ...")
from tests.harness import build_folders  # noqa: E402
from tests.harness.launch import add_window_options, run_bench, start, stop  # noqa: E402
from tests.harness.proc_readings import memory_kib  # noqa: E402
from tests.harness.stats import median  # noqa: E402
from tests.harness.xlib import MapWatcher  # noqa: E402
from tests.harness.xvfb import Xvfb  # noqa: E402

AFTER_S = 2.0


def launch(xvfb, argv, name, presenter, check_picture=False):
    watcher = MapWatcher(xvfb.display)
    try:
        started = time.monotonic()
        proc = start(argv, xvfb, presenter)
        try:
            mapped, window = watcher.wait_mapped(name)
            lit = shows_picture(xvfb, window) if check_picture else None
            time.sleep(AFTER_S)
            rss, hwm = memory_kib(proc.pid)
        finally:
            stop(proc)
    finally:
        watcher.close()
    return {"startup_ms": (mapped - started) * 1000, "rss_kib": rss, "hwm_kib": hwm, "lit": lit}


def shows_picture(xvfb, window):
    """Whether the window held a picture (not all black) right after it was
    mapped: the check that mapping comes after the first present."""
    shot = subprocess.run(["import", "-silent", "-window", str(window), "rgb:-"], env=xvfb.env(),
                          capture_output=True, timeout=20, check=True).stdout
    return any(shot)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_window_options(parser)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if args.rounds <= 0:
        sys.exit("memory_startup.py: --rounds must be above 0")
    how = build_folders.native_build(args.build)
    game = build_folders.program(args.build, "linux", "miravolt", how)
    bare = build_folders.program(args.build, "bench", "miravolt-bench-bare", how)
    build_folders.tools({"Xvfb": "xvfb", "import": "imagemagick"})

    programs = {"miravolt": ([game], "Miravolt", "default"),
                "bare gl": ([bare, "--idle"], "miravolt-bench-bare", "opengl"),
                "bare sw": ([bare, "--idle"], "miravolt-bench-bare", "software")}
    results = {name: [] for name in programs}
    with Xvfb(args.screen) as xvfb:
        lit = launch(xvfb, *programs["miravolt"], check_picture=True)["lit"]
        for name in programs:
            if name != "miravolt":
                launch(xvfb, *programs[name])
        print(f"screen {args.screen}; miravolt's window showed its picture when first mapped: "
              f"{'yes' if lit else 'NO'}")
        print(f"{'round':<6} {'program':<12} {'start-up ms':>11} {'VmRSS KiB':>10} {'VmHWM KiB':>10}")
        for r in range(args.rounds):
            for name, program in programs.items():
                values = launch(xvfb, *program)
                results[name].append(values)
                print(f"{r + 1:<6} {name:<12} {values['startup_ms']:11.1f} {values['rss_kib']:10} "
                      f"{values['hwm_kib']:10}", flush=True)

    medians = {name: {key: median([v[key] for v in runs]) for key in ("startup_ms", "rss_kib", "hwm_kib")}
               for name, runs in results.items()}
    print(f"\nmedians of {args.rounds} rounds")
    print(f"{'':<12} " + " ".join(f"{name:>12}" for name in programs))
    for key, label in (("startup_ms", "start-up ms"), ("rss_kib", "VmRSS KiB"), ("hwm_kib", "VmHWM KiB")):
        print(f"{label:<12} " + " ".join(f"{medians[name][key]:12.1f}" for name in programs))
    ours = medians["miravolt"]
    print()
    for key, label, floor, target in (("startup_ms", "start-up", "bare gl", 0.5),
                                      ("rss_kib", "VmRSS", "bare gl", 0.15),
                                      ("rss_kib", "VmRSS", "bare sw", 1.15),
                                      ("hwm_kib", "VmHWM", "bare sw", 1.15)):
        ratio = ours[key] / medians[floor][key]
        print(f"miravolt {label} / {floor} = {ratio:.3f} (target <= {target}: {'met' if ratio <= target else 'missed'})")

if __name__ == "__main__":
    run_bench(main)
