"""The figures made of many readings: one median and one percentile for
every test and bench."""

import math


def median(values):
    """The middle value of the sorted values; for an even count, the mean of
    the two middle ones."""
    ordered = sorted(values)
    if not ordered:
        raise ValueError("the median of no values")
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def percentile(values, p):
    """The nearest-rank percentile: the smallest value that at least p % of
    the values are at or below. Sorted ascending, that is the value of rank
    ceil(p / 100 * n), counted from 1 (rank 1 for p 0). Always one of the
    values, never a blend of two: of 1017 tick latenesses, p99 is the 1007th
    smallest, so the ten latest ticks lie above it."""
    ordered = sorted(values)
    if not ordered:
        raise ValueError("a percentile of no values")
    if not 0 <= p <= 100:
        raise ValueError(f"percentile {p} is outside 0 to 100")
    rank = max(1, math.ceil(p * len(ordered) / 100))
    return ordered[rank - 1]


def p99(values):
    """The nearest-rank 99th percentile (see percentile)."""
    return percentile(values, 99)
