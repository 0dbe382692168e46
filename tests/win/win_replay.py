"""Replays in miravolt.exe under Wine, with the Linux window's own checks: a
whole game played with --record FILE leaves one token in FILE; the headless
driver's `replay TOKEN` ends in the picture the .exe showed at TIME OVER,
and so does the page opened with #replay=TOKEN;
--replay TOKEN plays it back in the .exe to that picture, a key goes back
to the title and Up starts a game of one's own."""

import sys
import tempfile

from tests.harness import wine as ws
from tests.harness.checks import run_checks
from tests.window import replay


class WineWithOptions(ws.WineSession):
    CLOSE_WITHIN = ws.CLOSE_WITHIN

    def __init__(self, args, options):
        super().__init__(args, leak_check=False)
        self.options = options

    def command(self):
        return [*super().command(), *self.options]

    @staticmethod
    def file_name(path):
        """Wine's drive Z: is the Linux root."""
        return "Z:" + path.replace("/", "\\")


if __name__ == "__main__":
    args = ws.arguments(__doc__)
    found = {}
    with tempfile.TemporaryDirectory() as folder:
        sys.exit(run_checks([
            ("a game recorded", lambda: replay.record(args, folder, found, WineWithOptions)),
            ("the driver's replay ends alike", lambda: replay.driver_ends_alike(args, found)),
            ("the page's replay ends alike", lambda: replay.page_ends_alike(args, found)),
            ("the .exe plays it back", lambda: replay.window_plays_it_back(args, found, WineWithOptions))]))
