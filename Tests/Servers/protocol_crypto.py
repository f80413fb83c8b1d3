"""Digests, text encodings and ciphers of the game protocol, on the server's side.

MD5 from the standard library; DES and TripleDES (CBC, PKCS#7) from Debian's
python3-cryptography. Single DES is TripleDES with one 8-byte key used three times.
"""

import hashlib

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, modes

try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES

# Bytes a text parameter keeps as they are; a space becomes "+", every other byte an escape.
UNRESERVED = frozenset(b"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-._")


def hex_of(data, case):
    text = data.hex()
    return text.upper() if case == "upper" else text


def md5_hex(text, case):
    """The signature digest: MD5 of the text's UTF-8 bytes, two hex digits a byte."""
    return hex_of(hashlib.md5(text.encode("utf-8")).digest(), case)


def hash_name(text):
    """A file name: MD5 of the text's UTF-16 little-endian bytes, lower-case hex."""
    return hashlib.md5(text.encode("utf-16-le")).hexdigest()


def url_encode(text, case):
    out = []
    for byte in text.encode("utf-8"):
        if byte == 0x20:
            out.append("+")
        elif byte in UNRESERVED:
            out.append(chr(byte))
        else:
            out.append("%" + hex_of(bytes([byte]), case))
    return "".join(out)


def ascii_lower(text):
    """Lower-casing as the invariant culture does it for the characters a body holds."""
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in text)


def derive_key(key_text, length):
    """Byte i = (UTF-16 code unit i mod length of the text, plus i) mod 256."""
    units = key_text.encode("utf-16-le")
    count = len(units) // 2
    if count == 0:
        raise ValueError("an empty key text")
    return bytes(((units[2 * (i % count)] | units[2 * (i % count) + 1] << 8) + i) & 0xff for i in range(length))


def _cipher(key, iv):
    return Cipher(TripleDES(key), modes.CBC(iv))


def _encrypt(key, iv, data):
    padder = padding.PKCS7(64).padder()
    plain = padder.update(data) + padder.finalize()
    encryptor = _cipher(key, iv).encryptor()
    return encryptor.update(plain) + encryptor.finalize()


def _decrypt(key, iv, data):
    """Raises ValueError for a length that is not whole blocks or a bad final padding."""
    if len(data) % 8:
        raise ValueError("ciphertext of %d bytes is not whole blocks" % len(data))
    decryptor = _cipher(key, iv).decryptor()
    plain = decryptor.update(data) + decryptor.finalize()
    unpadder = padding.PKCS7(64).unpadder()
    return unpadder.update(plain) + unpadder.finalize()


def des_encrypt(key8, data):
    """Single DES, CBC, PKCS#7, the key doubling as IV (the saved request queue)."""
    return _encrypt(_des_key(key8), key8, data)


def des_decrypt(key8, data):
    return _decrypt(_des_key(key8), key8, data)


def _des_key(key8):
    if len(key8) != 8:
        raise ValueError("a DES key is 8 bytes, not %d" % len(key8))
    return key8 * 3


def triple_des_encrypt(key_text, data):
    """TripleDES, CBC, PKCS#7 under the key derived from a key text, IV its first 8 bytes."""
    key = derive_key(key_text, 24)
    return _encrypt(key, key[:8], data)


def triple_des_decrypt(key_text, data):
    key = derive_key(key_text, 24)
    return _decrypt(key, key[:8], data)


# The DES keys the client's cipher refuses (weak and semi-weak), compared with parity ignored.
_WEAK_DES_KEYS = [bytes.fromhex(h) for h in (
    "0101010101010101", "fefefefefefefefe", "e0e0e0e0f1f1f1f1", "1f1f1f1f0e0e0e0e",
    "011f011f010e010e", "1f011f010e010e01", "01e001e001f101f1", "e001e001f101f101",
    "01fe01fe01fe01fe", "fe01fe01fe01fe01", "1fe01fe00ef10ef1", "e01fe01ff10ef10e",
    "1ffe1ffe0efe0efe", "fe1ffe1ffe0efe0e", "e0fee0fef1fef1fe", "fee0fee0fef1fef1")]


def _without_parity(key):
    return bytes(b & 0xfe for b in key)


def is_weak_des_key(key8):
    return any(_without_parity(key8) == _without_parity(weak) for weak in _WEAK_DES_KEYS)


def is_weak_triple_des_key(key24):
    """The client's test: equal first and second, or second and third, 8-byte parts."""
    parts = [_without_parity(key24[i:i + 8]) for i in (0, 8, 16)]
    return parts[0] == parts[1] or parts[1] == parts[2]
