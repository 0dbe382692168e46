"""Serves the page's folder on 127.0.0.1, as any static web host would.

    python3 web/serve.py FOLDER [PORT]     (./play --web runs it; PORT 8094)

Prints the address, then serves until Ctrl-C. The tests and the bench start
the same server in their own process through `start`, with port 0 (any free
port), and read the paths it was asked for from `requests`.

Only the files in the folder are served, found through symbolic links only
when those stay inside it; a folder is never listed, and a file named as a
folder (index.html/) is not found. A request must arrive
whole, at most HEAD_LIMIT bytes, within HEAD_SECONDS; a reply must be taken
within SEND_SECONDS; at most MAX_CONNECTIONS are served at once and the
next ones are told 503. Empty lines before a request line are skipped;
every bad request gets its HTTP error status.
"""

import http.server
import os
import re
import socket
import stat
import sys
import threading
import time
import urllib.parse

HEAD_LIMIT = 64 * 1024   # request line and headers together, in bytes
HEAD_SECONDS = 5         # from the connection's start to the end of its request
SEND_SECONDS = 10        # to send a whole reply
MAX_CONNECTIONS = 128    # served at once, each by a thread of its own
RECORDED_PATHS = 256     # distinct paths kept in `requests`
# Stands in `requests` for every path past RECORDED_PATHS.
TOO_MANY_PATHS = "(more paths than serve.py records)"

# A head ends at its first empty line; a request line of fewer than three
# words (HTTP/0.9) has no headers after it.
_EMPTY_LINE = re.compile(rb"\n\r?\n")
# Empty lines before the request line, which HTTP/1.1 asks a server to
# ignore (a client may end a request's body with one more CRLF).
_LEADING_EMPTY_LINES = re.compile(rb"(?:\r?\n)*")


def _head_span(data):
    """Where the head in `data` starts and ends, past any empty lines before
    it; the end is None while the head is not whole."""
    start = _LEADING_EMPTY_LINES.match(data).end()
    if start == len(data) or data[start:] == b"\r":
        return start, None
    first = data.find(b"\n", start)
    if first >= 0 and len(data[start:first].split()) < 3:
        return start, first + 1
    found = _EMPTY_LINE.search(data, start)
    return start, found.end() if found else None


class _Handler(http.server.SimpleHTTPRequestHandler):
    # Our own table, so the host's /etc/mime.types cannot change what the
    # browser is told; a module or service worker needs a script type, a
    # streaming compile application/wasm.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".html": "text/html; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".mjs": "text/javascript; charset=utf-8",
        ".json": "application/json",
        ".webmanifest": "application/manifest+json",
        ".wasm": "application/wasm",
        ".png": "image/png",
        ".svg": "image/svg+xml",
        ".css": "text/css; charset=utf-8",
    }

    def handle_one_request(self):
        # What an error before the request line is read needs to be sent.
        self.command, self.requestline, self.request_version = None, "", "HTTP/1.0"
        self.close_connection = True
        head, status = self._read_head()
        self.connection.settimeout(SEND_SECONDS)
        if status is not None:
            self.send_error(status)
            return
        if not head:  # the client went away without a request
            return
        # The stock handler reads the request line and the headers from a
        # file: hand it the head just read.
        self.rfile, socket_file = _BytesFile(head), self.rfile
        try:
            super().handle_one_request()
        finally:
            self.rfile = socket_file

    def _read_head(self):
        """The request line and headers once whole, and None; or None and
        the error status when they are too long or too slow."""
        deadline = time.monotonic() + HEAD_SECONDS
        data = b""
        while True:
            start, end = _head_span(data)
            if end is not None and end <= HEAD_LIMIT:
                return data[start:end], None
            if end is not None or len(data) > HEAD_LIMIT:
                # Too long to ask for one of the page's files; or a flood
                # of nothing but empty lines.
                if start >= HEAD_LIMIT:
                    return None, 400
                return None, 431 if 0 <= data.find(b"\n", start) < HEAD_LIMIT else 414
            remaining = deadline - time.monotonic()
            try:
                if remaining <= 0:
                    raise TimeoutError
                self.connection.settimeout(remaining)
                chunk = self.connection.recv(4096)
            except TimeoutError:
                # An idle connection is closed without a word.
                return None, 408 if data[start:] else None
            if not chunk:  # the client is done sending: take what came
                return data[start:], None
            data += chunk

    def parse_request(self):
        if not super().parse_request():
            return False
        if self.request_version == "HTTP/0.9":
            self.send_error(505, "HTTP/0.9 is not served")
            return False
        self.server.record(self.path)
        return True

    def send_error(self, code, message=None, explain=None):
        # The stock handler leaves out the status line when no version was
        # read yet, as HTTP/0.9 would; every reply here has one.
        if self.request_version in ("", "HTTP/0.9"):
            self.request_version = "HTTP/1.0"
        super().send_error(code, message, explain)

    def send_head(self):
        """Opens the file asked for and sends its headers: only a plain file
        inside the folder; a folder stands for its index.html."""
        url_path = urllib.parse.urlsplit(self.path).path
        path = self.server.resolve(url_path)
        if path is not None and not os.path.isdir(path) and _names_a_folder(url_path):
            # A file named as a folder: a page there would look for its
            # files inside the file.
            path = None
        if path is not None and os.path.isdir(path):
            if not url_path.endswith("/"):
                # As any host does: relative links inside want the slash.
                self.send_response(301)
                self.send_header("Location", url_path + "/")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
            path = self.server.resolve(url_path + "index.html")
        opened = _open_plain_file(path) if path is not None else None
        if opened is None:
            self.send_error(404)
            return None
        size = os.fstat(opened.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(size))
        self.end_headers()
        return opened

    def copyfile(self, source, outputfile):
        # A socket timeout would start afresh with each chunk: a reader that
        # takes a little now and then must still be done by the deadline.
        deadline = time.monotonic() + SEND_SECONDS
        while chunk := source.read(64 * 1024):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError
            self.connection.settimeout(remaining)
            outputfile.write(chunk)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)

    def end_headers(self):
        # Every reload gets the page as it was last built.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def _names_a_folder(url_path):
    """Whether the path, decoded, ends as a folder's does: with "/" or "/."."""
    relative = urllib.parse.unquote(url_path, errors="surrogatepass")
    return relative.endswith("/") or relative.endswith("/.")


def _open_plain_file(path):
    """The plain file at `path`, open to read; None for anything else. A
    pipe must not hold the thread waiting for a writer, and a link put in
    place of the file after the folder check is not followed."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW)
    except OSError:
        return None
    if not stat.S_ISREG(os.fstat(fd).st_mode):
        os.close(fd)
        return None
    return os.fdopen(fd, "rb")


class _BytesFile:
    """The little of a file that the stock handler reads a head through."""

    def __init__(self, data):
        self._data, self._at = data, 0

    def readline(self, limit=-1):
        end = self._data.find(b"\n", self._at) + 1 or len(self._data)
        if limit is not None and limit >= 0:
            end = min(end, self._at + limit)
        line, self._at = self._data[self._at:end], end
        return line

    def read(self, size=-1):
        end = len(self._data) if size is None or size < 0 else self._at + size
        data, self._at = self._data[self._at:end], min(end, len(self._data))
        return data


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    request_queue_size = 128

    def __init__(self, address, folder, verbose=False):
        self.root = os.path.realpath(folder)
        self.verbose = verbose
        self.requests = set()
        self._requests_lock = threading.Lock()
        self._slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
        super().__init__(address, _Handler)

    def finish_request(self, request, client_address):
        self.RequestHandlerClass(request, client_address, self, directory=self.root)

    def record(self, path):
        with self._requests_lock:
            if path in self.requests:
                return
            if len(self.requests) < RECORDED_PATHS:
                self.requests.add(path)
            else:
                self.requests.add(TOO_MANY_PATHS)

    def resolve(self, url_path):
        """The real path of the file that `url_path` names, when it lies
        inside the folder (symbolic links followed); else None."""
        try:
            relative = urllib.parse.unquote(url_path, errors="surrogatepass")
            if "\0" in relative:
                return None
            parts = [p for p in relative.split("/") if p not in ("", ".")]
            if ".." in parts:
                return None
            real = os.path.realpath(os.path.join(self.root, *parts))
            os.fsencode(real)  # a name the system can take at all
        except (ValueError, UnicodeError):
            return None
        return real if os.path.commonpath([self.root, real]) == self.root else None

    def process_request(self, request, client_address):
        if not self._slots.acquire(blocking=False):
            # Never waits: what does not fit in the send buffer is dropped.
            request.setblocking(False)
            try:
                request.send(b"HTTP/1.0 503 Service Unavailable\r\nRetry-After: 1\r\n"
                             b"Content-Length: 0\r\nConnection: close\r\n\r\n")
            except OSError:
                pass
            request.close()
            return
        try:
            super().process_request(request, client_address)
        except BaseException:
            self._slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self._slots.release()

    def shutdown_request(self, request):
        # Read what the client still sends for a moment before closing, so
        # that an error reply is not lost to a reset.
        try:
            request.shutdown(socket.SHUT_WR)
            deadline = time.monotonic() + 1
            drained = 0
            while drained < 1 << 20 and (remaining := deadline - time.monotonic()) > 0:
                request.settimeout(remaining)
                chunk = request.recv(64 * 1024)
                if not chunk:
                    break
                drained += len(chunk)
        except OSError:
            pass
        self.close_request(request)

    def handle_error(self, request, client_address):
        # A client that goes away or stalls is its own business; anything
        # else is one line, never a traceback.
        error = sys.exc_info()[1]
        if not isinstance(error, OSError):
            print(f"serve.py: {client_address[0]}: {type(error).__name__}: {error}", file=sys.stderr)


def start(folder, port=0, verbose=False):
    """Starts serving `folder` in a thread; returns the server (its URL in
    `url`, the distinct paths asked for in `requests`). `shutdown()` stops
    it."""
    server = Server(("127.0.0.1", port), folder, verbose)
    server.url = f"http://127.0.0.1:{server.server_address[1]}/"
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def port_number(text):
    """The port that `text` spells in decimal digits (leading zeros allowed),
    or None when it means no port from 1 to 65535."""
    if not re.fullmatch(r"[0-9]+", text, re.ASCII):
        return None
    digits = text.lstrip("0")
    if len(digits) > 5 or not 1 <= int(digits or "0") <= 65535:
        return None
    return int(digits)


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: serve.py FOLDER [PORT]", file=sys.stderr)
        return 2
    folder = argv[1]
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print(f"serve.py: no index.html in {folder}", file=sys.stderr)
        return 1
    text = argv[2] if len(argv) == 3 else "8094"
    port = port_number(text)
    if port is None:
        print(f"serve.py: port {text!r} is not a number from 1 to 65535", file=sys.stderr)
        return 2
    try:
        server = start(folder, port, verbose=True)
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
