"""Serves the page's folder on 127.0.0.1, as any static web host would.

    python3 web/serve.py FOLDER [PORT]     (./play --web runs it; PORT 8094)

Prints the address, then serves until Ctrl-C. The tests and the bench start
the same server in their own process through `start`, with port 0 (any free
port), and read the paths it was asked for from `requests`.
"""

import functools
import http.server
import os
import sys
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    # Python's own table may lack it; browsers want it for streaming compiles.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, format, *args):
        self.server.requests.append(self.path)
        if self.server.verbose:
            super().log_message(format, *args)

    def end_headers(self):
        # Every reload gets the page as it was last built.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def start(folder, port=0, verbose=False):
    """Starts serving `folder` in a thread; returns the server (its URL in
    `url`, the paths asked for in `requests`). `shutdown()` stops it."""
    handler = functools.partial(_Handler, directory=folder)
    server = Server(("127.0.0.1", port), handler)
    server.requests = []
    server.verbose = verbose
    server.url = f"http://127.0.0.1:{server.server_address[1]}/"
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: serve.py FOLDER [PORT]", file=sys.stderr)
        return 2
    folder = argv[1]
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print(f"serve.py: no index.html in {folder}", file=sys.stderr)
        return 1
    port = argv[2] if len(argv) == 3 else "8094"
    if not port.isdigit() or not 1 <= int(port) <= 65535:
        print(f"serve.py: port {port} is not a number from 1 to 65535", file=sys.stderr)
        return 2
    try:
        server = start(folder, int(port), verbose=True)
    except OSError as e:
        print(f"serve.py: cannot serve on 127.0.0.1:{port}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"Miravolt is at {server.url}  (Ctrl-C stops)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
