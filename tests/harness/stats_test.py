"""The one median and the one percentile the tests and benches report."""

import unittest

from tests.harness.stats import median, p99, percentile


class Median(unittest.TestCase):
    def test_the_middle_value_or_the_mean_of_the_two_middle_ones(self):
        cases = [
            ([7], 7),
            ([3, 1, 2], 2),
            ([4, 1, 3, 2], 2.5),  # not 3, the upper middle value, nor 2, the lower
            ([10, 10, 0, 0], 5),
            ([0.5, 0.25], 0.375),
            ((x for x in (5, 9, 1)), 5),  # any iterable
        ]
        for values, want in cases:
            with self.subTest(values=values):
                self.assertEqual(median(values), want)

    def test_no_values_is_an_error(self):
        with self.assertRaises(ValueError):
            median([])


class Percentile(unittest.TestCase):
    def test_nearest_rank(self):
        hundred = list(range(1, 101))
        cases = [
            (hundred, 99, 99),
            (hundred, 100, 100),
            (hundred, 50, 50),
            (hundred, 0, 1),
            (hundred, 99.5, 100),
            (list(range(1017)), 99, 1006),  # the 1007th smallest of a whole game's ticks
            (list(range(10)), 99, 9),  # a few values: the largest
            ([5], 99, 5),
            ([3, 1, 2], 50, 2),
        ]
        for values, p, want in cases:
            with self.subTest(count=len(values), p=p):
                self.assertEqual(percentile(values, p), want)

    def test_p99_is_the_99th_percentile(self):
        values = [(i * 37) % 1000 for i in range(1000)]
        self.assertEqual(p99(values), percentile(values, 99))
        self.assertEqual(p99(values), 989)

    def test_bad_requests_are_errors(self):
        for values, p in (([], 99), ([1, 2], -1), ([1, 2], 101)):
            with self.subTest(values=values, p=p), self.assertRaises(ValueError):
                percentile(values, p)


if __name__ == "__main__":
    unittest.main()
