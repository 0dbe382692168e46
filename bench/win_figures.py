#!/usr/bin/env python3
"""The Windows program's figures under Wine, each beside its comparison,
measured in the same run on one private Xvfb screen:

  python3 -m bench.win_figures [--win-build DIR] [--linux-build DIR] [--rounds R]
                               [--tick-rounds T] [--seconds S]

  size       miravolt.exe's bytes as shipped (stripped) against 200 KiB, and
             the DLLs it imports
  start-up   from starting the program to its window being mapped, as the X
             server reports it, for miravolt.exe and for a bare Win32 window
             of the same size that does nothing (miravolt-win-bare.exe); R
             rounds in turns, with Wine's server already running, medians
  ticks      one whole game in the program's own loop and window
             (miravolt-win-ticks.exe game) and as many ticks of a bare
             waitable-timer loop (... bare), T rounds in turns: ticks,
             seconds from the Up release to TIME OVER, lateness of the
             ticks; the median of the rounds' p99 ratios
  CPU        S seconds of the title screen and of a running game: the
             program, Wine's server and the X server, in ms of CPU per
             second (from the scheduler, /proc/PID/task/*/schedstat); Wine
             beside the idle bare window, and the Linux window's running
             game (--linux-build's linux/miravolt), for comparison

--win-build is a Windows build made with -DMIRAVOLT_WIN_TESTS=ON (its Wine
prefix, DIR/wine, is the one the tests use); --linux-build any native build.
"""

import argparse
import contextlib
import os
import re
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
if __package__ != "bench":  # the project's packages come from the root, as under ctest
    sys.exit("win_figures.py: run it from the project's root as: python3 -m bench.win_figures ...")
from tests.harness import build_folders, wine as wine_prefix  # noqa: E402
from tests.harness.launch import run_bench, start, stop  # noqa: E402
from tests.harness.proc_readings import cpu_ms_per_s  # noqa: E402
from tests.harness.stats import median  # noqa: E402
from tests.harness.xlib import MapWatcher  # noqa: E402
from tests.harness.xvfb import Xvfb  # noqa: E402

WINE_RUN = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "win", "wine_run.sh")
WHOLE_GAME_S = 61.02


class Wine:
    def __init__(self, build):
        self.build = build
        self.dir = os.path.join(build, "wine")

    def argv(self, *words):
        return [WINE_RUN, self.dir, *words]

    def server(self, *flags):
        subprocess.run(self.argv("wineserver", *flags), check=False, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def server_pid(self):
        pid = wine_prefix.server_pid(self.dir)
        if pid is None:
            raise RuntimeError("no wine server runs for " + self.dir)
        return pid


def size(build):
    exe = os.path.join(build, "win", "miravolt.exe")
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, check=True).stdout.decode()
    dlls = sorted(set(re.findall(r"DLL Name: (\S+)", dump)))
    n = os.path.getsize(exe)
    print(f"size: miravolt.exe {n} bytes = {n / 1024:.1f} KiB (goal <= 200 KiB: {'met' if n <= 200 * 1024 else 'NOT met'})")
    print(f"      imports {', '.join(dlls)}")


def start_once(xvfb, wine, exe, name):
    watcher = MapWatcher(xvfb.display)
    try:
        started = time.monotonic()
        proc = subprocess.Popen(wine.argv(exe), env=xvfb.env(), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            mapped, window = watcher.wait_mapped(name, timeout=60)
        finally:
            # Both end alike and at once: closing would make Wine wait 2 s
            # for a window manager that is not there.
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    finally:
        watcher.close()
    return (mapped - started) * 1000


def startup(xvfb, wine, rounds):
    game = os.path.join(wine.build, "win", "miravolt.exe")
    bare = os.path.join(wine.build, "win", "bench", "miravolt-win-bare.exe")
    start_once(xvfb, wine, game, "Miravolt")  # not counted: cold caches
    start_once(xvfb, wine, bare, "bare")
    times = {"game": [], "bare": []}
    for _ in range(rounds):
        times["game"].append(start_once(xvfb, wine, game, "Miravolt"))
        times["bare"].append(start_once(xvfb, wine, bare, "bare"))
    g, b = median(times["game"]), median(times["bare"])
    print(f"start-up: miravolt.exe {g:.0f} ms, bare window {b:.0f} ms (medians of {rounds}); "
          f"ratio {g / b:.3f} (goal <= 1.2: {'met' if g <= 1.2 * b else 'NOT met'})")
    print(f"          miravolt.exe {', '.join(f'{t:.0f}' for t in times['game'])}; "
          f"bare {', '.join(f'{t:.0f}' for t in times['bare'])}")


def tick_run(xvfb, wine, mode):
    program = os.path.join(wine.build, "win", "bench", "miravolt-win-ticks.exe")
    out = subprocess.run(wine.argv(program, mode), env=xvfb.env(), capture_output=True, timeout=180)
    line = out.stdout.decode(errors="replace").strip().splitlines()[-1:] or [""]
    fields = line[0].split()
    if not fields or fields[0] != mode:
        raise RuntimeError(f"miravolt-win-ticks {mode} failed: {out.stderr.decode(errors='replace')}")
    return {fields[i]: float(fields[i + 1]) for i in range(1, len(fields) - 1, 2)}


def ticks(xvfb, wine, rounds):
    ratios = []
    for r in range(rounds):
        g, b = tick_run(xvfb, wine, "game"), tick_run(xvfb, wine, "bare")
        off_ms = (g["seconds"] - WHOLE_GAME_S) * 1000
        print(f"ticks, round {r + 1}: a whole game {g['ticks']:.0f} ticks in {g['seconds']:.4f} s "
              f"({off_ms:+.1f} ms from 61.02 s; goal 1017 within 5 ms: "
              f"{'met' if g['ticks'] == 1017 and abs(off_ms) <= 5 else 'NOT met'})")
        for mode, v in (("game", g), ("bare", b)):
            print(f"       {mode:<4} lateness p50 {v['late_p50_ms']:.3f} ms, p99 {v['late_p99_ms']:.3f} ms, "
                  f"worst {v['late_max_ms']:.3f} ms")
        ratios.append(g["late_p99_ms"] / b["late_p99_ms"] if b["late_p99_ms"] > 0 else float("inf"))
        print(f"       p99 game / bare {ratios[-1]:.2f}")
    ratio = median(ratios)
    print(f"ticks: median p99 game / bare over {rounds} rounds {ratio:.2f} (goal <= 1.5: {'met' if ratio <= 1.5 else 'NOT met'})")


def focus_and_press(xvfb, name, key):
    subprocess.run(["xdotool", "search", "--sync", "--name", f"^{name}$", "windowfocus", "--sync", "key", key],
                   env=xvfb.env(), check=True, timeout=30, stdout=subprocess.DEVNULL)


@contextlib.contextmanager
def wine_window(xvfb, wine, exe, name):
    """`exe` started under Wine, its window mapped and settled for a second;
    the process, then Wine's server, ended after."""
    watcher = MapWatcher(xvfb.display)
    proc = subprocess.Popen(wine.argv(exe), env=xvfb.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        watcher.wait_mapped(name, timeout=60)
        time.sleep(1.0)
        yield proc
    finally:
        watcher.close()
        wine.server("-k")
        proc.wait(timeout=20)


def cpu(xvfb, wine, linux, seconds):
    game = os.path.join(wine.build, "win", "miravolt.exe")
    with wine_window(xvfb, wine, game, "Miravolt") as proc:
        pids = [proc.pid, wine.server_pid(), xvfb.proc.pid]
        title = cpu_ms_per_s(pids, seconds)
        focus_and_press(xvfb, "Miravolt", "Up")
        time.sleep(0.5)
        running = cpu_ms_per_s(pids, seconds)
    # Wine's server beside a bare window that does nothing: what Wine costs
    # with nothing to do (its own clock wakes it every 16 ms).
    bare = os.path.join(wine.build, "win", "bench", "miravolt-win-bare.exe")
    with wine_window(xvfb, wine, bare, "bare") as proc:
        idle = cpu_ms_per_s([proc.pid, wine.server_pid(), xvfb.proc.pid], seconds)
    watcher = MapWatcher(xvfb.display)
    proc = start([linux], xvfb)
    try:
        watcher.wait_mapped("Miravolt")
        time.sleep(1.0)
        focus_and_press(xvfb, "Miravolt", "Up")
        time.sleep(0.5)
        native = cpu_ms_per_s([proc.pid, xvfb.proc.pid], seconds)
    finally:
        watcher.close()
        stop(proc)
    print(f"CPU, ms per s over {seconds:.0f} s (program / Wine's server / X server):")
    print(f"     title screen, Wine:  {title[0]:.3f} / {title[1]:.3f} / {title[2]:.3f}")
    print(f"     bare window, Wine:   {idle[0]:.3f} / {idle[1]:.3f} / {idle[2]:.3f}")
    print(f"     running game, Wine:  {running[0]:.3f} / {running[1]:.3f} / {running[2]:.3f}  "
          f"(program + server {running[0] + running[1]:.3f})")
    print(f"     running game, Linux window: {native[0]:.3f} / - / {native[1]:.3f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--win-build", default="build/check/tests/win/exe-build")
    parser.add_argument("--linux-build", default="build/check")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--tick-rounds", type=int, default=3, help="whole games of each loop, in turns")
    args = parser.parse_args()
    if args.rounds < 1 or args.tick_rounds < 1 or args.seconds <= 0:
        sys.exit("win_figures.py: --rounds, --tick-rounds and --seconds must be above 0")
    wine = Wine(os.path.abspath(args.win_build))
    # Everything it runs is there before the first minute is spent measuring.
    for subdir, name in (("win", "miravolt.exe"), ("win/bench", "miravolt-win-bare.exe"),
                         ("win/bench", "miravolt-win-ticks.exe")):
        build_folders.program(args.win_build, subdir, name, build_folders.WINDOWS_BUILD, "--win-build")
    linux = build_folders.program(args.linux_build, "linux", "miravolt", build_folders.native_build(args.linux_build),
                                  "--linux-build")
    build_folders.tools({"Xvfb": "xvfb", "xdotool": "xdotool", "/usr/lib/wine/wine64": "wine64",
                         "x86_64-w64-mingw32-objdump": "binutils-mingw-w64-x86-64"})
    print(f"load average at the start: {os.getloadavg()[0]:.2f} on {os.cpu_count()} CPUs")
    size(wine.build)
    with Xvfb() as xvfb:
        wine.server("-k")
        wine.server("-w")
        # Wine's server stays between the starts, as on a desktop where Wine already runs.
        subprocess.Popen(wine.argv("wineserver", "-p"), env=xvfb.env()).wait()
        try:
            startup(xvfb, wine, args.rounds)
            ticks(xvfb, wine, args.tick_rounds)
            cpu(xvfb, wine, linux, args.seconds)
        finally:
            wine.server("-k")
    print(f"load average at the end: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    run_bench(main)
