"""A check that did not hold, and the loop that runs a file's checks."""

import time


class Failure(Exception):
    """A check that did not hold; the message says what was seen."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_checks(checks):
    """Runs each named check in turn; prints what held and what did not, and
    returns the exit status for ctest."""
    failed = 0
    for name, fn in checks:
        start = time.monotonic()
        try:
            fn()
            print(f"ok    {name} ({time.monotonic() - start:.1f} s)", flush=True)
        except Failure as e:
            failed += 1
            print(f"FAIL  {name}: {e}", flush=True)
    return 1 if failed else 0
