"""The writing end of the game's MIRAVOLT_VIRTUAL_PAD FIFO: a game pad for
the tests and benches of the Linux window, on machines with none to plug
(linux/virtual_pad.h has the lines it takes)."""

import contextlib
import errno
import os
import select
import tempfile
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

    def send_bytes(self, data):
        """Any bytes, however many: waits while the FIFO is full."""
        view = memoryview(data)
        while view:
            try:
                view = view[os.write(self.fd, view):]
            except BlockingIOError:
                select.select([], [self.fd], [], 1.0)

    def close(self):
        os.close(self.fd)


@contextlib.contextmanager
def pad_session(args):
    """The game in its own X server with the test pad's FIFO open: yields
    the session and the pad."""
    from tests.harness import x_session
    with tempfile.TemporaryDirectory(prefix="miravolt-pad") as folder:
        fifo = os.path.join(folder, "pad")
        os.mkfifo(fifo)
        os.environ["MIRAVOLT_VIRTUAL_PAD"] = fifo
        with x_session.Session(args) as s:
            pad = Pad(fifo)
            try:
                yield s, pad
            finally:
                pad.close()
