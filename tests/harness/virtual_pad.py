"""The writing end of the game's MIRAVOLT_VIRTUAL_PAD FIFO: a game pad for
the tests and benches of the Linux window, on machines with none to plug
(linux/virtual_pad.h has the lines it takes)."""

import errno
import os
import time

from tests.harness.checks import check


class Pad:
    """Opens the FIFO once the game reads it (it opens it after its window
    shows); `within` seconds at most."""

    def __init__(self, path, within=10.0):
        deadline = time.monotonic() + within
        while True:
            try:
                self.fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
                return
            except OSError as e:
                if e.errno != errno.ENXIO:
                    raise
            check(time.monotonic() < deadline, f"the game did not open its pad FIFO {path} within {within} s")
            time.sleep(0.02)

    def send(self, *lines):
        os.write(self.fd, "".join(line + "\n" for line in lines).encode())

    def close(self):
        os.close(self.fd)
