"""Readings of running programs from /proc, and the one way to turn two
readings into what a program did in between (CPU ms per second, wake-ups).

Each counter function reads a running total; sample() reads a set of them
on both sides of a wait."""

import os
import time

CLOCK_TICK_S = 1 / os.sysconf("SC_CLK_TCK")


def _stat_fields(pid):
    """/proc/PID/stat's fields after the command name (which may hold spaces)."""
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()


def cpu_ticks(pid):
    """User plus system time of the whole process, all threads, in clock
    ticks (10 ms each): exact, so a count of 0 means not run at all."""
    fields = _stat_fields(pid)
    return int(fields[11]) + int(fields[12])


def cpu_seconds(pid):
    """User plus system time of the whole process, all threads, in seconds
    (to the clock tick)."""
    return cpu_ticks(pid) * CLOCK_TICK_S


def cpu_seconds_precise(pid):
    """Time on the CPU of all threads, in seconds to the nanosecond from the
    scheduler (/proc/PID/task/*/schedstat): /proc/PID/stat counts in 10 ms
    steps, too coarse for a window that is idle most of the time."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended while being read
    return total / 1e9


def session_cpu_seconds(session):
    """User plus system time of every live process in a session (a browser
    and all it started), in seconds."""
    ticks = 0
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                fields = _stat_fields(name)
                if int(fields[3]) == session:
                    ticks += int(fields[11]) + int(fields[12])
            except (OSError, IndexError):
                pass  # a process that ended while being read
    return ticks * CLOCK_TICK_S


def status(path):
    """A /proc status file as {key: its words}."""
    values = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.partition(":")
            values[key] = value.split()
    return values


def wakeups(pid):
    """Voluntary context switches, (main thread, all threads): each one is
    the program going to sleep and being woken again."""
    main = 0
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            count = int(status(f"/proc/{pid}/task/{task}/status")["voluntary_ctxt_switches"][0])
        except (FileNotFoundError, ProcessLookupError):
            continue  # a thread that ended while being read
        total += count
        if task == str(pid):
            main = count
    return main, total


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def memory_kib(pid):
    """(VmRSS, VmHWM) in KiB."""
    values = status(f"/proc/{pid}/status")
    return int(values["VmRSS"][0]), int(values["VmHWM"][0])


def status_kib(pid, field):
    """One memory field of /proc/PID/status (VmRSS, RssAnon, VmHWM...) in KiB."""
    return int(status(f"/proc/{pid}/status")[field][0])


def sample(seconds, counters):
    """Reads each counter (a function of no arguments that returns a running
    total), waits `seconds`, reads them again. Returns the wall seconds
    between the readings and {name: what the counter counted in between}."""
    start = time.monotonic()
    before = {name: read() for name, read in counters.items()}
    time.sleep(seconds)
    after = {name: read() for name, read in counters.items()}
    wall = time.monotonic() - start
    return wall, {name: after[name] - before[name] for name in counters}


def per_second(seconds, counters):
    """sample(), each count divided by the wall seconds it took."""
    wall, counted = sample(seconds, counters)
    return {name: value / wall for name, value in counted.items()}


def cpu_ms_per_s(pids, seconds):
    """Each process's milliseconds on the CPU (schedstat) per second of wall
    time over `seconds`, in the order of `pids`."""
    rates = per_second(seconds, {pid: (lambda pid=pid: cpu_seconds_precise(pid)) for pid in pids})
    return [rates[pid] * 1000 for pid in pids]
