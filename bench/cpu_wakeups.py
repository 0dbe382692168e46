#!/usr/bin/env python3
"""CPU time and wake-ups of the game's window, beside a bare window as the
floor, all on one private Xvfb screen in one run.

  python3 bench/cpu_wakeups.py [--build DIR] [--seconds S] [--rounds R]
                             [--render-driver NAME]

Each round measures, for S seconds of wall time each (20 by default):
  title      miravolt on its title screen (Timer1 stopped)
  running    the same miravolt after an Up release from xdotool
  bare tick  miravolt-bench-bare presenting every 60 ms
  bare idle  miravolt-bench-bare --idle, only waiting for events
  bare wait  miravolt-bench-bare --wait-only, ticking without drawing: what
             the wait alone costs, apart from presenting
CPU is user + system time of all threads from /proc/PID/stat (10 ms steps)
and, to the nanosecond, their time on the CPU from schedstat; wake-ups are
voluntary context switches summed over /proc/PID/task/*/status (the main
thread's own are shown too). Medians over the rounds come last.
"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
import xsession  # noqa: E402

SETTLE_S = 2.0  # start-up work (fonts, renderer) left out of the figures


def sample(pid, seconds):
    t0 = time.monotonic()
    cpu0, ns0, (main0, all0) = xsession.cpu_seconds(pid), xsession.cpu_seconds_precise(pid), xsession.wakeups(pid)
    time.sleep(seconds)
    t1 = time.monotonic()
    cpu1, ns1, (main1, all1) = xsession.cpu_seconds(pid), xsession.cpu_seconds_precise(pid), xsession.wakeups(pid)
    wall = t1 - t0
    return {"cpu_ms_per_s": (cpu1 - cpu0) * 1000 / wall, "sched_ms_per_s": (ns1 - ns0) * 1000 / wall,
            "wakeups_per_s": (all1 - all0) / wall,
            "main_wakeups_per_s": (main1 - main0) / wall, "threads": xsession.threads(pid)}


def press_up(xvfb, window):
    # Press and release: the game starts on the release.
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window), "key", "Up"],
                   env=xvfb.env(), check=True, timeout=10)


def measure_game(xvfb, program, seconds):
    watcher = xsession.MapWatcher(xvfb.display)
    proc = xsession.start([program], xvfb)
    try:
        _, window = watcher.wait_mapped("Miravolt")
        time.sleep(SETTLE_S)
        title = sample(proc.pid, seconds)
        press_up(xvfb, window)
        time.sleep(0.5)
        running = sample(proc.pid, seconds)
    finally:
        watcher.close()
        xsession.stop(proc)
    return title, running


def measure_bare(xvfb, program, args, seconds):
    watcher = xsession.MapWatcher(xvfb.display)
    proc = xsession.start([program] + args, xvfb)
    try:
        watcher.wait_mapped("miravolt-bench-bare")
        time.sleep(SETTLE_S)
        return sample(proc.pid, seconds)
    finally:
        watcher.close()
        xsession.stop(proc)


def row(name, values):
    print(f"{name:<10} {values['cpu_ms_per_s']:9.2f} {values['sched_ms_per_s']:9.3f} {values['wakeups_per_s']:10.2f} "
          f"{values['main_wakeups_per_s']:10.2f} {values['threads']:7g}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    xsession.add_options(parser)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    game, bare = xsession.programs(args.build)
    if args.seconds <= 0 or args.rounds <= 0:
        sys.exit("cpu_wakeups.py: --seconds and --rounds must be above 0")

    cases = ("title", "running", "bare tick", "bare idle", "bare wait")
    results = {case: [] for case in cases}
    header = f"{'case':<10} {'CPU ms/s':>9} {'sched ms/s':>9} {'wakeups/s':>10} {'main thr/s':>10} {'threads':>7}"
    with xsession.Xvfb(render_driver=args.render_driver) as xvfb:
        for r in range(args.rounds):
            print(f"round {r + 1} of {args.rounds}, {args.seconds:g} s a case", flush=True)
            title, running = measure_game(xvfb, game, args.seconds)
            tick = measure_bare(xvfb, bare, [], args.seconds)
            idle = measure_bare(xvfb, bare, ["--idle"], args.seconds)
            wait = measure_bare(xvfb, bare, ["--wait-only"], args.seconds)
            print(header)
            for case, values in zip(cases, (title, running, tick, idle, wait)):
                results[case].append(values)
                row(case, values)
            sys.stdout.flush()

    medians = {case: {key: xsession.median([v[key] for v in results[case]]) for key in results[case][0]}
               for case in cases}
    print(f"\nmedians of {args.rounds} rounds")
    print(header)
    for case in cases:
        row(case, medians[case])
    running = medians["running"]
    print()
    for key, label in (("cpu_ms_per_s", "stat"), ("sched_ms_per_s", "schedstat")):
        floor = medians["bare tick"][key]
        ratio = running[key] / floor if floor > 0 else float("inf")
        print(f"running game CPU / bare tick CPU ({label}) = {ratio:.3f} "
              f"(target <= 1.10: {'met' if ratio <= 1.10 else 'missed'})")
    print(f"running game wake-ups: {running['wakeups_per_s']:.1f}/s all threads, "
          f"{running['main_wakeups_per_s']:.1f}/s main thread (target about 16.7/s, one a tick)")
    title = medians["title"]
    print(f"title screen: CPU {title['cpu_ms_per_s']:.2f} ms/s ({title['sched_ms_per_s']:.3f} by schedstat), "
          f"wake-ups {title['wakeups_per_s']:.2f}/s (target 0 and about 0)")
    wait = medians["bare wait"]
    print(f"the wait alone (bare wait): {wait['wakeups_per_s']:.1f} wake-ups/s, "
          f"{wait['sched_ms_per_s']:.3f} CPU ms/s")


if __name__ == "__main__":
    try:
        main()
    except (RuntimeError, OSError, subprocess.SubprocessError) as e:
        sys.exit(f"{os.path.basename(__file__)}: {e}")
