"""Reference answers for the OAuth signing tests, from the loopback stub's signer.

Usage:
  oauth_reference.py sign METHOD URL PAIRS_JSON CONSUMER_SECRET TOKEN_SECRET
      prints the base string, then the signature
  oauth_reference.py escape TEXT_HEX
      prints the RFC 3986 escape of the UTF-8 text given as hex
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Servers"))
import oauth_signing  # noqa: E402


def main():
    if sys.argv[1] == "sign":
        method, url, pairs, consumer_secret, token_secret = sys.argv[2:7]
        base = oauth_signing.base_string(method, url, [tuple(p) for p in json.loads(pairs)])
        print(base)
        print(oauth_signing.signature(base, consumer_secret, token_secret))
    elif sys.argv[1] == "escape":
        print(oauth_signing.escape(bytes.fromhex(sys.argv[2]).decode("utf-8")))
    else:
        sys.exit(2)


if __name__ == "__main__":
    main()
