#!/usr/bin/python3
"""Bodies made by the protocol server's own encoder and codec, for the client's decoding tests
(which may not make them with the client's packer).

Reads a JSON array from standard input and writes one line of base64 per item. Values are
scenario values (loopback_protocol_server.from_json: integers in random wire forms by "seed").

    {"reply": <reply as in a scenario>, "seed": n}
        the body the server answers with (loopback_protocol_server.reply_body)
    {"packed": <value>, "seed": n}      a reply body around any value: packed, zlib, masked
    {"zeros": n}                        a reply body around n zero bytes
    {"msgpack": <value>, "seed": n}     the value packed, nothing more
    {"flagged": <value> | "flagged_hex": <hex> | "flagged_zeros": n,
     "flag": f, "compress": true|false, "seed": n}
        the masked form with a flag byte: f (unmasked; 1 without it), then the packed value or
        the bytes, zlib-compressed unless "compress" is false; all of it masked
"""
import base64
import json
import random
import sys
import zlib

import loopback_protocol_server as server
import protocol_msgpack as mp


def masked(lit, data):
    return bytes(b ^ lit["reply_mask"] for b in data)


def body(lit, item):
    rng = random.Random(item.get("seed", 1))
    if "reply" in item:
        return server.reply_body(lit, rng, item["reply"])
    if "packed" in item:
        return masked(lit, zlib.compress(mp.pack(server.from_json(rng, item["packed"]))))
    if "zeros" in item:
        return masked(lit, zlib.compress(bytes(item["zeros"]), 9))
    if "msgpack" in item:
        return mp.pack(server.from_json(rng, item["msgpack"]))
    if "flagged_hex" in item:
        payload = bytes.fromhex(item["flagged_hex"])
    elif "flagged_zeros" in item:
        payload = bytes(item["flagged_zeros"])
    else:
        payload = mp.pack(server.from_json(rng, item["flagged"]))
    if item.get("compress", True):
        payload = zlib.compress(payload, 9)
    return masked(lit, bytes([item.get("flag", 1)]) + payload)


def main():
    lit = server.Literals()
    for item in json.load(sys.stdin):
        sys.stdout.write(base64.b64encode(body(lit, item)).decode("ascii") + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
