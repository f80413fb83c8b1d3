"""What the loopback test servers share.

A threaded HTTP/1.1 server on 127.0.0.1 on a free port, which prints "PORT <n>" once it is
ready and ends when its standard input closes (the test holds the other end, so the test's
exit or crash ends the server too). Every request is appended to the log file as one JSON line
(method, path, headers in order, body, and what the server adds) before it is answered.
"""
import http.server
import json
import os
import sys
import threading

LOG_LOCK = threading.Lock()


class RecordingHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # The headers and the body go in two writes: with Nagle's algorithm the body of every answer
    # on a kept-alive connection would wait for the client's delayed acknowledgement (40 ms).
    disable_nagle_algorithm = True

    def log_message(self, format, *args):
        pass

    def record(self, body, **extra):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("latin-1"),
        }
        entry.update(extra)
        with LOG_LOCK:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")
        return entry

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def send_bytes(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)


def make_server(handler_class, log_path):
    """The server on 127.0.0.1 and a free port, with an empty log."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_class)
    server.daemon_threads = True
    server.log_path = log_path
    open(log_path, "w").close()
    return server


def serve(server, exit_status=lambda: 0):
    """Announces the port and serves until standard input closes; then exits with the status
    exit_status() gives."""
    def watch_stdin():
        sys.stdin.buffer.read()
        end(exit_status())

    threading.Thread(target=watch_stdin, daemon=True).start()
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


def end(status):
    """Ends the server process at once, from any thread."""
    sys.stdout.flush()
    os._exit(status)
