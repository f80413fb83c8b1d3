#!/usr/bin/python3
"""The protocol server's ciphers and file codecs for the client's tests, one operation a run:

    protocol_files.py <operation> [<argument>]   input on stdin, answer on stdout

    triple_des <key hex>      stdin hex plaintext     -> hex ciphertext under the key derived
                                                         from the key text's UTF-8 hex
    des <key hex>             stdin hex plaintext     -> hex ciphertext (single DES, key = IV)
    settings <seed>           stdin JSON rows         -> hex settings document (faults as the
                                                         server's: {"rows": [...], "fault": ...})
    settings_cache            stdin hex cache file    -> one line a value: "int <n>",
                                                         "text <hex of UTF-8>" or "nil"
    queue                     stdin hex queue file    -> one line a request: "<command>" then
                                                         "<name>=<value>" fields, tab-separated

A file that does not decode answers "violation <text>" and exits 0.
"""
import json
import random
import sys

import loopback_protocol_server as server
import protocol_crypto as crypto


def main():
    op = sys.argv[1]
    data = sys.stdin.read()
    lit = server.Literals()
    out = sys.stdout
    try:
        if op == "triple_des":
            out.write(crypto.triple_des_encrypt(bytes.fromhex(sys.argv[2]).decode("utf-8"), bytes.fromhex(data.strip())).hex() + "\n")
        elif op == "des":
            out.write(crypto.des_encrypt(bytes.fromhex(sys.argv[2]), bytes.fromhex(data.strip())).hex() + "\n")
        elif op == "settings":
            spec = json.loads(data)
            rng = random.Random(int(sys.argv[2]))
            out.write(server.settings_document(lit, rng, spec.get("rows", []), spec.get("fault")).hex() + "\n")
        elif op == "settings_cache":
            for value in server.decode_settings_cache(bytes.fromhex(data.strip())):
                if value is None:
                    out.write("nil\n")
                elif isinstance(value, str):
                    out.write("text " + value.encode("utf-8").hex() + "\n")
                else:
                    out.write("int %d\n" % value)
        elif op == "queue":
            for command, values in server.decode_queue_file(lit, bytes.fromhex(data.strip())):
                fields = [str(command)]
                for name, value in values.items():
                    text = "nil" if value is None else (value.encode("utf-8").hex() if isinstance(value, str) else str(value))
                    fields.append("%s=%s" % (name, text))
                out.write("\t".join(fields) + "\n")
        else:
            sys.stderr.write("no such operation: %s\n" % op)
            return 2
    except server.Violation as violation:
        out.write("violation %s\n" % violation)
    return 0


if __name__ == "__main__":
    sys.exit(main())
