"""web/serve.py and two forms of request a browser or a client may send:
empty lines before the request line, which are skipped, and a file's name
with a folder's trailing slash, which names nothing.

    python3 request_forms_test.py [TestCaseName]
"""

import socket
import unittest

import serve_test
from serve_test import FolderTest, ServerProcess, free_port, status

HEADERS_TOO_LONG = b"".join(b"X-Pad-%d: %s\r\n" % (i, b"p" * 1000) for i in range(80))


def ask(port, data):
    """Sends `data`, says that nothing more comes, and returns all of the reply."""
    with socket.create_connection(("127.0.0.1", port), timeout=serve_test.SLACK) as s:
        s.sendall(data)
        s.shutdown(socket.SHUT_WR)
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
        return reply


class EmptyLines(FolderTest):
    def test_empty_lines_before_the_request_line_are_skipped(self):
        # (what the client sends, the status wanted or None for no reply,
        # how the reply must end)
        cases = [
            (b"\r\nGET / HTTP/1.1\r\nHost: x\r\n\r\n", 200, b"<p>page"),
            (b"\nGET / HTTP/1.1\r\nHost: x\r\n\r\n", 200, b"<p>page"),
            (b"\r\n\n\r\nGET /sub/ HTTP/1.0\r\n\r\n", 200, b"<p>sub"),
            (b"\n\nGET /sub/app.js HTTP/1.0\n\n", 200, b"1;"),
            (b"\r\nHEAD /index.html HTTP/1.0\r\n\r\n", 200, b"\r\n\r\n"),
            # Past the empty lines, what is malformed still gets its status.
            (b"\r\nGET / FOO\r\n\r\n", 400, b""),
            (b"\r\nGET\r\n\r\n", 400, b""),
            (b"\r\nGET /\r\n", 505, b""),
            (b"\n\nBREW / HTTP/1.1\r\nHost: x\r\n\r\n", 501, b""),
            (b"\r\nGET / HTTP/9.9\r\n\r\n", 505, b""),
            (b"\r\nGET /" + b"a" * 70000 + b" HTTP/1.0\r\n\r\n", 414, b""),
            (b"\r\nGET / HTTP/1.0\r\n" + HEADERS_TOO_LONG + b"\r\n", 431, b""),
            (b"\r\n" * 40000, 400, b""),               # nothing but empty lines, past the limit
            (b"\r\n\r\n\n", None, b""),                 # empty lines, then the client is gone
            (b"\r\n\r", None, b""),
        ]
        port = free_port()
        server = ServerProcess(self.page, str(port))
        try:
            for request, want, ending in cases:
                with self.subTest(request=request[:40]):
                    reply = ask(port, request)
                    if want is None:
                        self.assertEqual(reply, b"")
                    else:
                        self.assertEqual(status(reply), want)
                        self.assertTrue(reply.endswith(ending), reply[-60:])
        finally:
            err = server.stop()
        self.assertFalse("Traceback" in err or "Error" in err, err[-3000:])


class FilesAsFolders(FolderTest):
    def test_a_file_named_as_a_folder_is_not_found(self):
        cases = [
            ("/index.html/", 404),
            ("/game.wasm/", 404),
            ("/sub/app.js/", 404),
            ("/sub/index.html/", 404),
            ("/same.html/", 404),        # a link to a file
            ("/index.html/.", 404),
            ("/index.html%2f", 404),
            ("/index.html%2F.", 404),
            ("/index.html/x", 404),
            # The same files and folders named as they are.
            ("/index.html", 200),
            ("/game.wasm", 200),
            ("/sub/app.js", 200),
            ("/same.html", 200),
            ("/", 200),
            ("/sub/", 200),
            ("/sub", 301),
        ]
        server = self.start_server()
        port = server.server_address[1]
        for method in ("GET", "HEAD"):
            for path, want in cases:
                with self.subTest(method=method, path=path):
                    self.assertEqual(status(ask(port, f"{method} {path} HTTP/1.0\r\n\r\n".encode())), want)


if __name__ == "__main__":
    unittest.main()
