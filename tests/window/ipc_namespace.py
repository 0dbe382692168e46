"""A second copy of the game in an IPC namespace of its own (a container
that shares only the X socket, its first shared-memory id the same number
as the first copy's) shows its own game, and the first copy its own title:
the picture's memory goes to the X server by file descriptor, which no
namespace can mix up."""

import os
import subprocess
import sys
import time

from tests.harness import pictures, x_session
from tests.harness.checks import check, run_checks
from tests.harness.game_process import arguments, end_group, game_environment
from tests.harness.game_view import StatusLines, game_pixels, zoom_rule


class TwoCopies(x_session.Session):
    """The first copy as usual; the session's own game is the second, in
    its own IPC namespace, which has made a segment first."""

    def __init__(self, args):
        super().__init__(args)
        self.first = None
        self.first_window = None

    def command(self):
        unshare = ["unshare", "--ipc"] if os.geteuid() == 0 else ["unshare", "--map-root-user", "--ipc"]
        return [*unshare, "sh", "-c", 'ipcmk -M 4096 >/dev/null && exec "$0"', self.args.miravolt]

    def start(self):
        if self.first is None:
            self.first = subprocess.Popen([self.args.miravolt], env=game_environment(self.display, False),
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL, start_new_session=True)
            deadline = time.monotonic() + 20
            while not self.first_window:
                found = self.xdotool("search", "--onlyvisible", "--pid", str(self.first.pid), check_status=False)
                self.first_window = int(found.split()[0]) if found.split() else None
                check(self.first.poll() is None and time.monotonic() < deadline, "the first copy shows no window")
                time.sleep(0.05)
        window = super().start()
        # Side by side: a window's screenshot shows whatever covers it.
        self.xdotool("windowmove", "--sync", str(self.first_window), "0", "0")
        self.xdotool("windowmove", "--sync", str(window), str(x_session.SCREEN_W // 2), str(x_session.SCREEN_H // 2))
        self.xdotool("windowfocus", "--sync", str(window))
        return window

    def __exit__(self, *exc):
        end_group(self.first)
        return super().__exit__(*exc)


def shot_of(s, window):
    out = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=s.env(),
                         capture_output=True, timeout=20)
    check(out.returncode == 0, f"import failed: {out.stderr.decode(errors='replace')}")
    return pictures.parse_ppm(out.stdout)


def check_own_games(s, status):
    title = pictures.read_png(os.path.join(s.args.golden, "title.png"))
    zoom = zoom_rule(x_session.SCREEN_W, x_session.SCREEN_H)
    with open(f"/proc/{s.game.pid}/maps") as maps:
        check("/memfd:miravolt-picture" in maps.read(), "the second copy's picture is not in memory passed by descriptor")
    s.key("Up")
    s.poll("the second copy's own game", lambda shot: status.reading(shot.game) in range(50, 62), within=5)
    for _ in range(10):
        first = game_pixels(shot_of(s, s.first_window), zoom)
        check(first.rgb == title.rgb, "the first copy's window no longer shows its title")
        mine = s.game_picture()
        check(status.reading(mine.game) is not None, "the second copy's window shows another picture than its game")
        time.sleep(0.1)
    print(f"  the second copy plays (clock {status.reading(s.game_picture().game)}); the first shows its title")


if __name__ == "__main__":
    args = arguments(__doc__)
    status = StatusLines(args)
    with TwoCopies(args) as s:
        sys.exit(run_checks([("each copy shows its own game", lambda: check_own_games(s, status)),
                             ("closing ends it", s.close_cleanly)]))
