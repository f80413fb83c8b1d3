#!/usr/bin/python3
"""Loopback HTTP(S) server for the URL loading tests.

Listens on 127.0.0.1 on a free port, announces it and logs every request as
loopback_server_base says.

Routes:
  /length?n=N        200, Content-Length N, bytes i % 251
  /chunked?n=N       200, chunked, no length, the same bytes in chunks of 1000
  /status?code=C     reply with status C and a short body
  /headers           200 with headers in a fixed order and one name repeated
  /auth?...          Basic auth as user:pw, else 401 with a challenge
  /drip?chunks=K&delay=S   chunked, one 100-byte chunk every S seconds
  /file/NAME         the file NAME of the --root folder (plain names only)
  /redirect?to=P     302 to P (default /length?n=10)
  /echo              200 with a JSON body: method, headers, body (latin-1)
  /reply?type=T&hex=H   200, Content-Type T (none when absent), the body bytes given in hex
  /hold?seconds=S    holds the request S seconds (without S: until the server ends), then 200
  /trickle?size=N&every=S   200, Content-Length N, one byte every S seconds
  /stall?after=N&size=M     200, Content-Length M, N bytes, then nothing until the server ends
  /empty             200 with an empty body
  /close             closes the connection without answering
  /cookie?value=V    200 with "Set-Cookie: session=V" (V: "loopback-session-secret" when absent)
                     and the body "cookie"
  /graph/...         a Graph API stand-in that checks the access token (GRAPH_TOKEN): "me" (the
                     player), "me/friends" (three pages by offset, whose next URLs carry two
                     parameters besides the paging ones), "me/nofriends" (none), "me/onefriend"
                     (101 alone), "me/feed" and "me/photos" (POST: the multipart parts as the
                     email parser reads them), "error", "empty", and any other single segment
                     as a friend's profile ("missing": an error)
  /twitter/...       the OAuth and REST stub of twitter_stub.py

Each log line also holds "held": how many requests the server was serving at once, this one
included, when it arrived.
"""
import argparse
import base64
import email
import email.policy
import json
import os
import ssl
import time
import threading
import urllib.parse

import loopback_server_base as base
import twitter_stub

# Holding "until the server ends" still ends: the server exits when its standard input closes.
HOLD_FOR_GOOD = 600.0
HELD_LOCK = threading.Lock()
HELD = [0]


CYCLE = bytes(range(251))

# The token the Graph stand-in accepts; its escape must survive the POST's un-escaping.
GRAPH_TOKEN = "EAAB-loopback%7Etoken"
GRAPH_FRIEND_PAGES = [["101", "102"], ["103", "104"], ["105"]]


def graph_error(message):
    return {"error": {"message": message, "type": "OAuthException"}}


def multipart_parts(content_type, body):
    # What a standard parser reads of the body under the header's boundary.
    message = email.message_from_bytes(b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body,
                                       policy=email.policy.HTTP)
    parts = []
    for part in message.iter_parts():
        payload = part.get_payload(decode=True)
        parts.append({"name": part.get_param("name", header="content-disposition"),
                      "filename": part.get_filename(),
                      "type": part.get_content_type() if part.get("Content-Type") else None,
                      "value": payload.decode("latin-1")})
    boundary = message.get_boundary() or ""
    closed = body.endswith(b"\r\n--" + boundary.encode("latin-1") + b"--\r\n")
    return {"id": "post-1", "parts": parts, "closed": closed, "defects": len(message.defects)}


def pattern(n):
    # Byte i is i % 251: whole cycles, cut to length (a byte at a time took 0.4 s for 4 MB).
    return (CYCLE * (n // 251 + 1))[:n]


class Handler(base.RecordingHandler):
    def send_chunk(self, data):
        self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
        self.wfile.flush()

    def handle_any(self):
        with HELD_LOCK:
            HELD[0] += 1
            held = HELD[0]
        try:
            self.handle_route(held)
        except (BrokenPipeError, ConnectionResetError):
            # The client gave up on a held or slow reply.
            self.close_connection = True
        finally:
            with HELD_LOCK:
                HELD[0] -= 1

    def graph(self, route, query, body):
        segment = route[len("/graph/"):]
        if segment == "empty":
            return None
        if self.command == "POST":
            content_type = self.headers.get("Content-Type", "")
            token_ok = b'name="access_token"\r\n\r\n' + urllib.parse.unquote(GRAPH_TOKEN).encode() + b"\r\n" in body
            if not token_ok:
                return graph_error("bad token")
            return multipart_parts(content_type, body)
        if query.get("access_token") != [GRAPH_TOKEN]:
            return graph_error("bad token")
        if segment == "error":
            return graph_error("asked for")
        if segment == "me":
            return {"id": "1001", "name": "Player One"}
        if segment == "me/friends":
            offset = int(query.get("offset", ["0"])[0])
            page = offset // 2
            if page >= len(GRAPH_FRIEND_PAGES):
                return graph_error("no such page")
            reply = {"data": [{"id": i, "name": "Friend " + i} for i in GRAPH_FRIEND_PAGES[page]]}
            if page + 1 < len(GRAPH_FRIEND_PAGES):
                after = urllib.parse.quote("cur sor=" + str(page + 1))
                reply["paging"] = {"next": "http://127.0.0.1:%d/graph/me/friends?access_token=other&limit=2&offset=%d"
                                           "&redirect=false&after=%s&fields=id" % (self.server.server_port, offset + 2, after)}
            return reply
        if segment == "me/nofriends":
            return {"data": []}
        if segment == "me/onefriend":
            return {"data": [{"id": GRAPH_FRIEND_PAGES[0][0], "name": "Friend " + GRAPH_FRIEND_PAGES[0][0]}]}
        if segment == "missing":
            return graph_error("no such user")
        if "/" in segment:
            return graph_error("unknown path")
        friend = urllib.parse.unquote(segment)
        return {"id": friend, "name": "Friend " + friend}

    def handle_route(self, held):
        body = self.read_body()
        entry = self.record(body, held=held)
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        route = url.path

        if route.startswith("/twitter/"):
            twitter_stub.handle(self, route, body)
        elif route == "/length":
            self.send_bytes(200, pattern(int(query.get("n", ["0"])[0])), [("Content-Type", "application/octet-stream")])
        elif route == "/chunked":
            data = pattern(int(query.get("n", ["0"])[0]))
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for at in range(0, len(data), 1000):
                self.send_chunk(data[at:at + 1000])
            self.wfile.write(b"0\r\n\r\n")
        elif route == "/status":
            code = int(query.get("code", ["500"])[0])
            self.send_bytes(code, b"status page", [("Content-Type", "text/plain")])
        elif route == "/headers":
            self.send_bytes(200, b"ok", [("X-Zeta", "last letter first"), ("X-Alpha", "1"),
                                         ("X-Repeat", "one"), ("Content-Type", "text/plain"),
                                         ("X-Repeat", "two")])
        elif route == "/auth":
            expected = "Basic " + base64.b64encode(b"user:pw").decode("ascii")
            if self.headers.get("Authorization") == expected:
                self.send_bytes(200, json.dumps(entry).encode("utf-8"), [("Content-Type", "application/json")])
            else:
                self.send_bytes(401, b"who are you", [("WWW-Authenticate", 'Basic realm="loopback"')])
        elif route == "/drip":
            chunks = int(query.get("chunks", ["20"])[0])
            delay = float(query.get("delay", ["0.05"])[0])
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                for _ in range(chunks):
                    self.send_chunk(b"d" * 100)
                    time.sleep(delay)
                self.wfile.write(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True
        elif route.startswith("/file/") and self.server.root:
            # Only plain names inside the served folder.
            name = urllib.parse.unquote(route[len("/file/"):])
            path = os.path.join(self.server.root, name)
            if "/" in name or name in ("", ".", "..") or not os.path.isfile(path):
                self.send_bytes(404, b"no such file", [("Content-Type", "text/plain")])
            else:
                with open(path, "rb") as served:
                    self.send_bytes(200, served.read(), [("Content-Type", "application/octet-stream")])
        elif route == "/redirect":
            self.send_bytes(302, b"moved", [("Location", query.get("to", ["/length?n=10"])[0]), ("X-Hop", "first")])
        elif route == "/reply":
            headers = [("Content-Type", query["type"][0])] if "type" in query else []
            self.send_bytes(200, bytes.fromhex(query.get("hex", [""])[0]), headers)
        elif route == "/hold":
            time.sleep(float(query.get("seconds", [HOLD_FOR_GOOD])[0]))
            self.send_bytes(200, b"held", [("Content-Type", "text/plain")])
        elif route in ("/trickle", "/stall"):
            size = int(query.get("size", ["10"])[0])
            every = float(query.get("every", ["1"])[0])
            after = int(query.get("after", [str(size)])[0]) if route == "/stall" else size
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            try:
                for at in range(min(after, size)):
                    self.wfile.write(b"t")
                    self.wfile.flush()
                    if route == "/trickle" and at + 1 < size:
                        time.sleep(every)
                if after < size:
                    time.sleep(HOLD_FOR_GOOD)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True
        elif route == "/empty":
            self.send_bytes(200, b"", [("Content-Type", "text/plain")])
        elif route == "/close":
            self.close_connection = True
        elif route == "/cookie":
            self.send_bytes(200, b"cookie", [("Set-Cookie", "session=" + query.get("value", ["loopback-session-secret"])[0]),
                                             ("Content-Type", "text/plain")])
        elif route.startswith("/graph/"):
            reply = self.graph(route, query, body)
            data = b"" if reply is None else json.dumps(reply).encode("utf-8")
            self.send_bytes(200, data, [("Content-Type", "application/json")])
        elif route == "/echo":
            self.send_bytes(200, json.dumps(entry).encode("utf-8"), [("Content-Type", "application/json")])
        else:
            self.send_bytes(404, b"no such route", [("Content-Type", "text/plain")])

    do_GET = handle_any
    do_POST = handle_any
    do_HEAD = handle_any
    do_PUT = handle_any


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--root")
    args = parser.parse_args()

    server = base.make_server(Handler, args.log)
    server.root = args.root
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    base.serve(server)


if __name__ == "__main__":
    main()
