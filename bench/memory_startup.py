#!/usr/bin/env python3
"""Memory and start-up of the game's window beside a bare window, on one
private Xvfb screen in one run.

  python3 bench/memory_startup.py [--build DIR] [--rounds R]
                                [--render-driver NAME]

Start-up is the time from starting the program to its window being mapped,
as the X server reports it. Neither program prints anything, and both show
their window only after presenting the first picture into it, so the mapping
stands in for the first presented frame. Memory is VmRSS and VmHWM from
/proc/PID/status, 2 s after the window appeared. The bare window is
miravolt-bench-bare --idle; each round starts each program once, in turns,
after one start of each that is not counted (cold caches).
"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
import xsession  # noqa: E402

AFTER_S = 2.0


def launch(xvfb, argv, name, check_picture=False):
    watcher = xsession.MapWatcher(xvfb.display)
    try:
        started = time.monotonic()
        proc = xsession.start(argv, xvfb)
        try:
            mapped, window = watcher.wait_mapped(name)
            lit = shows_picture(xvfb, window) if check_picture else None
            time.sleep(AFTER_S)
            rss, hwm = xsession.memory_kib(proc.pid)
        finally:
            xsession.stop(proc)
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
    xsession.add_options(parser)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    game, bare = xsession.programs(args.build)
    if args.rounds <= 0:
        sys.exit("memory_startup.py: --rounds must be above 0")

    programs = {"miravolt": ([game], "Miravolt"), "bare": ([bare, "--idle"], "miravolt-bench-bare")}
    results = {name: [] for name in programs}
    with xsession.Xvfb(render_driver=args.render_driver) as xvfb:
        lit = launch(xvfb, *programs["miravolt"], check_picture=True)["lit"]
        launch(xvfb, *programs["bare"])
        print(f"miravolt's window showed its picture when first mapped: {'yes' if lit else 'NO'}")
        print(f"{'round':<6} {'program':<9} {'start-up ms':>11} {'VmRSS KiB':>10} {'VmHWM KiB':>10}")
        for r in range(args.rounds):
            for name, (argv, caption) in programs.items():
                values = launch(xvfb, argv, caption)
                results[name].append(values)
                print(f"{r + 1:<6} {name:<9} {values['startup_ms']:11.1f} {values['rss_kib']:10} "
                      f"{values['hwm_kib']:10}", flush=True)

    print(f"\nmedians of {args.rounds} rounds")
    print(f"{'':<12} {'miravolt':>9} {'bare':>9} {'ratio':>6}  target <= 1.20")
    for key, label in (("startup_ms", "start-up ms"), ("rss_kib", "VmRSS KiB"), ("hwm_kib", "VmHWM KiB")):
        ours = xsession.median([v[key] for v in results["miravolt"]])
        floor = xsession.median([v[key] for v in results["bare"]])
        ratio = ours / floor
        print(f"{label:<12} {ours:9.1f} {floor:9.1f} {ratio:6.2f}  {'met' if ratio <= 1.2 else 'missed'}")


if __name__ == "__main__":
    try:
        main()
    except (RuntimeError, OSError, subprocess.SubprocessError) as e:
        sys.exit(f"{os.path.basename(__file__)}: {e}")
