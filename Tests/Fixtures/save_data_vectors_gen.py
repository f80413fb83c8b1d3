#!/usr/bin/python3
"""Writes save_data_vectors.tsv: local save files as the game stores them (the JSON text of the
save-data tree, TripleDES CBC with PKCS#7 through Debian's openssl command, the key derived from
a key text: byte i = (code unit i mod length + i) mod 256, the IV its first 8 bytes), made
without the game's own writer. Lines: case name, key text, file bytes as hex. The output is
deterministic; run it again after changing the cases."""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
KEY_TEXT = "save-file test key"

CASES = [
    # An older key set: only some members, each of another kind's values kept at its default.
    ("older", json.dumps({
        "stamp": 1700000000123,
        "share_count": 4,
        "links": {"twitter_1": "tw-id", "twitter_2": "tw-name"},
        "counters": [{"id": 5, "count": 2}, {"id": -1, "count": 2}],
        "gacha_seen": [{"id": 3000000000}],
        "switches": {"first": True},
    })),
    ("array", json.dumps([1, 2, 3])),
    ("text", "this is not JSON"),
    # A present value that does not parse keeps its field.
    ("unparsable", json.dumps({"share_count": "many", "last_area": 2.5, "bool_a": "maybe", "popup_time": 7})),
]


def derive_key(text, length):
    units = text.encode("utf-16-le")
    codes = [units[i] | (units[i + 1] << 8) for i in range(0, len(units), 2)]
    return bytes((codes[i % len(codes)] + i) & 0xFF for i in range(length))


def encrypt(text, data):
    key = derive_key(text, 24)
    command = ["openssl", "enc", "-des-ede3-cbc", "-K", key.hex(), "-iv", key[:8].hex()]
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "save_data_vectors.tsv")
    with open(out, "w", encoding="ascii", newline="\n") as f:
        for name, text in CASES:
            f.write("%s\t%s\t%s\n" % (name, KEY_TEXT, encrypt(KEY_TEXT, text.encode("utf-8")).hex()))


if __name__ == "__main__":
    main()
