"""web/serve.py, the page's static server, fed what no browser sends: every
bad request gets its HTTP error status and never a traceback, nothing
outside the folder is served, idle and slow clients are let go, memory stays
bounded, and any spelling of a port from 1 to 65535 is taken.

    python3 serve_test.py [TestCaseName]
"""

import os
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "web", "serve.py")

from web import serve  # noqa: E402

# "A few seconds": how long a request may take to arrive whole, and what a
# loaded machine may add to that.
FEW_SECONDS = 5
SLACK = 10


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_folder(root):
    """A page folder with a file beside it outside, and links both ways."""
    page = os.path.join(root, "page")
    os.makedirs(os.path.join(page, "sub"))
    os.makedirs(os.path.join(page, "bare"))
    files = {"index.html": "<p>page", "sub/index.html": "<p>sub", "sub/app.js": "1;",
             "app.webmanifest": "{}", "game.wasm": "\0asm", "bare/note.txt": "n"}
    for name, text in files.items():
        with open(os.path.join(page, name), "w") as f:
            f.write(text)
    with open(os.path.join(root, "secret.txt"), "w") as f:
        f.write("outside")
    os.symlink("/", os.path.join(page, "everything"))
    os.symlink("/etc/passwd", os.path.join(page, "passwd"))
    os.symlink(os.path.join(root, "secret.txt"), os.path.join(page, "secret.txt"))
    os.symlink(root, os.path.join(page, "up"))
    os.symlink("index.html", os.path.join(page, "same.html"))
    os.mkfifo(os.path.join(page, "pipe.html"))
    return page


def exchange(port, data, timeout=SLACK):
    """Sends `data` (the write side stays open) and returns all of the reply."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        s.sendall(data)
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
        return reply


def status(reply):
    head = reply.split(b"\r\n", 1)[0]
    parts = head.split(b" ")
    return int(parts[1]) if len(parts) > 2 and parts[0].startswith(b"HTTP/1.") else f"no status line: {reply[:60]!r}"


class ServerProcess:
    """`python3 web/serve.py FOLDER PORT` as ./play --web runs it, with its
    standard error kept for the checks."""

    def __init__(self, folder, port_text):
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen([sys.executable, "-B", SERVE, folder, port_text],
                                        stdout=subprocess.PIPE, stderr=self.err, text=True)
        self.first_line = self.process.stdout.readline()

    def stop(self):
        """Ends the server; returns its standard error."""
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(timeout=SLACK)
        self.process.stdout.close()
        self.err.seek(0)
        text = self.err.read().decode("utf-8", "replace")
        self.err.close()
        return text


class FolderTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.page = make_folder(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def start_server(self):
        """The server in this process, on a free port, stopped after the test."""
        server = serve.start(self.page)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        return server


class BadRequests(FolderTest):
    def test_every_bad_request_gets_its_status_and_no_traceback(self):
        headers_too_long = b"".join(b"X-Pad-%d: %s\r\n" % (i, b"p" * 1000) for i in range(80))
        cases = [
            (b"GET / HTTP/1.0\r\n\r\n", 200),
            (b"GET / HTTP/9.9\r\n\r\n", 505),
            (b"GET / FOO\r\n\r\n", 400),
            (b"GET / HTTP/1.x\r\n\r\n", 400),
            (b"POST /\r\n", 400),                       # HTTP/0.9, and not even a GET
            (b"GET /\r\n", 505),                        # HTTP/0.9 is not served
            (b"GET\r\n\r\n", 400),
            (b"GET / HTTP/1.0 extra\r\n\r\n", 400),
            (b"POST / HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", 501),
            (b"BREW / HTTP/1.1\r\nHost: x\r\n\r\n", 501),
            (b"GET /" + b"a" * 70000 + b" HTTP/1.0\r\n\r\n", 414),
            (b"GET / HTTP/1.0\r\n" + headers_too_long + b"\r\n", 431),
            (b"GET / HTTP/1.0\r\nCookie: " + b"c" * 30000 + b"\r\n\r\n", 200),  # big, but a browser may send it
            (b"GET /index.html%00 HTTP/1.0\r\n\r\n", 404),
            (b"GET /%ED%A0%80 HTTP/1.0\r\n\r\n", 404),  # a surrogate: no name at all
            (b"GET /%ff%fe HTTP/1.0\r\n\r\n", 404),
            (b"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 400),  # TLS where HTTP was due
            (b"GET / HTTP/1.0\r\n\x00\xff: \x01\r\n\r\n", 200),
        ]
        port = free_port()
        server = ServerProcess(self.page, str(port))
        try:
            for request, want in cases:
                with self.subTest(request=request[:60]):
                    self.assertEqual(status(exchange(port, request)), want)
            # Clients that leave half way through are no fault of the server's.
            for request in (b"GET / HT", b"GET /" + b"a" * 70000):
                with socket.create_connection(("127.0.0.1", port)) as s:
                    s.sendall(request)
            self.assertEqual(status(exchange(port, b"GET / HTTP/1.0\r\n\r\n")), 200)
        finally:
            err = server.stop()
        self.assertFalse("Traceback" in err or "Error" in err, err[-3000:])


class OnlyTheFolder(FolderTest):
    def test_only_plain_files_inside_the_folder_are_served(self):
        cases = [
            ("/", 200, b"<p>page"),
            ("/index.html", 200, b"<p>page"),
            ("/same.html", 200, b"<p>page"),             # a link that stays inside
            ("/sub/", 200, b"<p>sub"),
            ("/sub", 301, b""),
            ("/bare/", 404, b""),                        # no listing
            ("/bare", 301, b""),
            ("/everything/etc/passwd", 404, b""),
            ("/everything/", 404, b""),
            ("/passwd", 404, b""),
            ("/secret.txt", 404, b""),
            ("/up/secret.txt", 404, b""),
            ("/up/page/index.html", 200, b"<p>page"),    # out and back in: still inside
            ("/../secret.txt", 404, b""),
            ("/%2e%2e/secret.txt", 404, b""),
            ("/sub/..%2f..%2fsecret.txt", 404, b""),
            ("/missing.html", 404, b""),
            ("/pipe.html", 404, b""),                    # no writer ever comes
        ]
        server = self.start_server()
        for path, want, body in cases:
            with self.subTest(path=path):
                reply = exchange(server.server_address[1], f"GET {path} HTTP/1.0\r\n\r\n".encode())
                self.assertEqual(status(reply), want)
                self.assertNotIn(b"outside", reply)
                self.assertNotIn(b"root:", reply)
                if body:
                    self.assertTrue(reply.endswith(body), reply[-60:])

    def test_the_page_s_files_are_sent_with_their_types(self):
        server = self.start_server()
        for path, want in [("/", "text/html"), ("/sub/app.js", "text/javascript"),
                           ("/app.webmanifest", "application/manifest+json"),
                           ("/game.wasm", "application/wasm")]:
            with self.subTest(path=path):
                reply = exchange(server.server_address[1], f"HEAD {path} HTTP/1.0\r\n\r\n".encode())
                self.assertEqual(status(reply), 200)
                types = [line for line in reply.decode().split("\r\n") if line.lower().startswith("content-type:")]
                self.assertEqual(len(types), 1, reply)
                self.assertEqual(types[0].split(":", 1)[1].split(";")[0].strip(), want)


class Limits(FolderTest):
    def test_idle_and_slow_clients_are_let_go(self):
        server = self.start_server()
        port = server.server_address[1]
        results = {}

        def client(name, sends):
            """Opens a connection, sends `sends` a byte a second until the
            server answers, and notes the reply and how long the server
            kept the connection."""
            begun = time.monotonic()
            reply = b""
            with socket.create_connection(("127.0.0.1", port), timeout=FEW_SECONDS + SLACK) as s:
                try:
                    for byte in sends:
                        if select.select([s], [], [], 0)[0]:
                            break
                        s.sendall(bytes([byte]))
                        time.sleep(1)
                    while chunk := s.recv(4096):
                        reply += chunk
                except (ConnectionResetError, TimeoutError):
                    pass  # a timeout shows in the time the connection was held
            results[name] = (reply, time.monotonic() - begun)

        # A slow client: each byte comes well within the deadline, the whole
        # request never does.
        slow = threading.Thread(target=client, args=("slow", b"GET /index.html HTTP/1.0\r\n"))
        slow.start()
        time.sleep(0.5)
        # Then many clients at once that send nothing: more than there are
        # threads to serve them, and more than the backlog of five the
        # server had.
        threads = [threading.Thread(target=client, args=(f"idle {i}", b"")) for i in range(200)]
        for t in threads:
            t.start()
        for t in [slow, *threads]:
            t.join()
        self.assertEqual(len(results), len(threads) + 1)
        for name, (reply, held) in results.items():
            with self.subTest(client=name):
                self.assertLess(held, FEW_SECONDS + SLACK)
                self.assertIn(reply[:12], (b"", b"HTTP/1.0 503", b"HTTP/1.0 408"))
        self.assertTrue(results["slow"][0].startswith(b"HTTP/1.0 408"), results["slow"][0][:60])
        # Those gone, the page is served again.
        self.assertEqual(status(exchange(port, b"GET / HTTP/1.0\r\n\r\n")), 200)

    def test_the_paths_kept_are_bounded(self):
        server = self.start_server()
        port = server.server_address[1]
        exchange(port, b"GET / HTTP/1.0\r\n\r\n")
        for i in range(1000):  # 8 MB of paths
            exchange(port, b"GET /%d/%s HTTP/1.0\r\n\r\n" % (i, b"x" * 8000))
        self.assertLess(sum(map(len, server.requests)), 4 << 20)
        self.assertIn("/", server.requests)
        # The paths not kept still show: the page asked for too much.
        self.assertIn(getattr(serve, "TOO_MANY_PATHS", "a mark for the paths not kept"), server.requests)


class Ports(FolderTest):
    def test_any_spelling_of_a_port_from_1_to_65535_is_taken(self):
        for spelling in ["00000{}", "0" * 5000 + "{}", "{}"]:
            port = free_port()
            text = spelling.format(port)
            with self.subTest(port=text[-20:]):
                server = ServerProcess(self.page, text)
                self.assertEqual(server.first_line.strip(), f"Miravolt is at http://127.0.0.1:{port}/  (Ctrl-C stops)")
                self.assertEqual(status(exchange(port, b"GET / HTTP/1.0\r\n\r\n")), 200)
                server.stop()

    def test_anything_else_is_one_line_and_status_2(self):
        for text in ["0", "000", "65536", "0065536", "99999999999999999999", "-1", "+80", "8O", "", " 80",
                     "\uff18\uff10", "\u00b2", "1e3", "0x50"]:
            with self.subTest(port=text):
                result = subprocess.run([sys.executable, "-B", SERVE, self.page, text],
                                        capture_output=True, text=True, timeout=SLACK)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertIn("is not a number from 1 to 65535", result.stderr)


if __name__ == "__main__":
    unittest.main()
