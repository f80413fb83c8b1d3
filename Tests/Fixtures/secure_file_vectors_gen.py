#!/usr/bin/python3
"""Writes secure_file_vectors.tsv: TripleDES (CBC, PKCS#7) ciphertexts made by Debian's openssl
command under keys derived from key texts (byte i = (code unit i mod length + i) mod 256, the IV
the first 8 bytes), for the game's encrypted save files. Lines: key text as UTF-8 hex, plaintext
hex, ciphertext hex. Run it again after changing the cases; the output is deterministic."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [
    ("abc", b""),
    ("abc", b"12345678"),
    ("abc", b"a save file of the town"),
    ("\u3042 key text", bytes(range(256)) * 3),
    ("Zq9mWc4TkLp1Xv7RbN2hJs6FdG8yAe3U", "{\"town\": [1, 2], \"name\": \"\u00e9\"}".encode("utf-8")),
]


def derive_key(text, length):
    units = text.encode("utf-16-le")
    codes = [units[i] | (units[i + 1] << 8) for i in range(0, len(units), 2)]
    return bytes((codes[i % len(codes)] + i) & 0xFF for i in range(length))


def openssl_encrypt(key, iv, data):
    command = ["openssl", "enc", "-des-ede3-cbc", "-K", key.hex(), "-iv", iv.hex()]
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "secure_file_vectors.tsv")
    with open(out, "w", encoding="ascii", newline="\n") as f:
        for text, plain in CASES:
            key = derive_key(text, 24)
            cipher = openssl_encrypt(key, key[:8], plain)
            f.write("%s\t%s\t%s\n" % (text.encode("utf-8").hex(), plain.hex(), cipher.hex()))


if __name__ == "__main__":
    main()
