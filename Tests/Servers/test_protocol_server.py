"""Self-tests of the loopback protocol server: its codec, digests, ciphers, literal file,
command table, files, and the checks it makes of requests (over HTTP, in this process and as
the program the tests spawn)."""

import base64
import http.client
import json
import os
import random
import re
import string
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import zlib

import loopback_protocol_server as server
import protocol_crypto as crypto
import protocol_msgpack as mp
import protocol_records as records
import protocol_schema as schema

HERE = os.path.dirname(os.path.abspath(__file__))
VECTORS = os.path.join(HERE, "..", "Fixtures", "msgpack_vectors.tsv")
PYTHON = "/usr/bin/python3"
LIT = server.Literals()


# --- The vector table's notation ---------------------------------------------------------

class Notation:
    NUMBERS = {"i8": mp.I8, "u8": mp.U8, "i16": mp.I16, "u16": mp.U16, "i32": mp.I32, "u32": mp.U32,
               "i64": mp.I64, "u64": mp.U64}

    def __init__(self, text):
        self.text, self.at = text, 0

    def parse(self):
        value = self.value()
        assert self.at == len(self.text), self.text[self.at:]
        return value

    def skip(self):
        while self.at < len(self.text) and self.text[self.at] == " ":
            self.at += 1

    def take(self, token):
        self.skip()
        if self.text.startswith(token, self.at):
            self.at += len(token)
            return True
        return False

    def expect(self, token):
        if not self.take(token):
            raise ValueError("expected %s at %d of %s" % (token, self.at, self.text))

    def word(self):
        self.skip()
        match = re.compile(r"[A-Za-z0-9.\-]*").match(self.text, self.at)
        self.at = match.end()
        return match.group()

    def repeat(self):
        return int(self.word()) if self.take("*") else 1

    def items(self, close, read):
        items = []
        while not self.take(close):
            items.append(read())
            self.take(",")
        return items

    def pair(self):
        key = self.value()
        self.expect(":")
        return key, self.value()

    def value(self):
        for word, value in (("nil", None), ("true", True), ("false", False)):
            if self.take(word):
                return value
        if self.take("["):
            items = []
            while not self.take("]"):
                item = self.value()
                items += [item] * self.repeat()
                self.take(",")
            return items
        if self.take("{"):
            return dict(self.items("}", self.pair))
        if self.take("u8[]("):
            return [mp.U8(int(n)) for n in self.items(")", self.word)]
        if self.take("pairs("):
            return mp.Pairs(self.items(")", self.pair))
        if self.take("str("):
            self.expect('"')
            end = self.text.index('"', self.at)
            text = json.loads('"' + self.text[self.at:end] + '"')
            self.at = end + 1
            text *= self.repeat()
            self.expect(")")
            return text
        if self.take("raw("):
            data = bytes.fromhex(self.word())
            self.expect(")")
            return data
        if self.take("deep("):
            depth = int(self.word())
            self.expect(")")
            nested = []
            for _ in range(depth - 1):
                nested = [nested]
            return nested
        kind = self.word()
        self.expect("(")
        number = self.word()
        self.expect(")")
        if kind in ("f32", "f64"):
            return (mp.F32 if kind == "f32" else mp.F64)(float(number))
        return self.NUMBERS[kind](int(number))


def parse_hex(text):
    if text == "-":
        return b""
    out = bytearray()
    for token in text.split(" "):
        chunk, _, count = token.partition("*")
        out += bytes.fromhex(chunk) * int(count or 1)
    return bytes(out)


def vector_rows():
    with open(VECTORS, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                hex_text, kind, value = line.split("\t")
                yield number, parse_hex(hex_text), kind, value


def as_unpacked(value):
    """What unpacking gives for a value the client's writers packed."""
    if isinstance(value, mp._Int):
        if value.family == "signed" or value < 0x80:
            return mp.I32(value) if -2 ** 31 <= value < 2 ** 31 else mp.I64(value)
        return mp.U32(value) if value < 2 ** 32 else mp.U64(value)
    if isinstance(value, str):
        return value.encode("utf-8")
    if isinstance(value, list):
        return [as_unpacked(v) for v in value]
    if isinstance(value, dict):
        return {as_unpacked(k): as_unpacked(v) for k, v in value.items()}
    return value


def same_tree(expected, actual):
    if type(expected) is not type(actual):
        return False
    if isinstance(expected, list):
        return len(expected) == len(actual) and all(same_tree(e, a) for e, a in zip(expected, actual))
    if isinstance(expected, dict):
        return len(expected) == len(actual) and all(
            same_tree(ek, ak) and same_tree(ev, av) for (ek, ev), (ak, av) in zip(expected.items(), actual.items()))
    return expected == actual


class CodecTests(unittest.TestCase):
    def test_the_vector_table(self):
        rows = list(vector_rows())
        self.assertGreater(len(rows), 80)
        for number, data, kind, value in rows:
            with self.subTest(line=number):
                if kind == "error":
                    self.assertRaises(mp.FormatError, mp.unpack, data)
                    continue
                expected = Notation(value).parse()
                if kind in ("pack", "both"):
                    self.assertEqual(mp.pack(expected).hex(), data.hex())
                if kind in ("unpack", "both"):
                    wanted = as_unpacked(expected) if kind == "both" else expected
                    got = mp.unpack(data)
                    self.assertTrue(same_tree(wanted, got), "%r != %r" % (wanted, got))

    def test_random_trees_round_trip(self):
        for seed in range(5):
            rng = random.Random(seed)
            for _ in range(100):
                tree = self.random_tree(rng, 0)
                self.assertTrue(same_tree(as_unpacked(tree), mp.unpack(mp.pack(tree))), tree)

    def random_tree(self, rng, depth):
        choice = rng.randrange(10 if depth < 4 else 7)
        if choice == 0:
            return rng.choice([None, True, False])
        if choice == 1:
            cls = rng.choice([mp.I8, mp.I16, mp.I32, mp.I64])
            bits = {mp.I8: 7, mp.I16: 15, mp.I32: 31, mp.I64: 63}[cls]
            return cls(rng.randrange(-2 ** bits, 2 ** bits) >> rng.randrange(bits))
        if choice == 2:
            cls = rng.choice([mp.U8, mp.U16, mp.U32, mp.U64])
            bits = {mp.U8: 8, mp.U16: 16, mp.U32: 32, mp.U64: 64}[cls]
            return cls(rng.randrange(2 ** bits) >> rng.randrange(bits))
        if choice == 3:
            return mp.F64(rng.uniform(-1e9, 1e9))
        if choice == 4:
            return mp.F32(float(rng.randrange(-1000, 1000)) / 4)
        if choice in (5, 6):
            return "".join(chr(rng.choice([rng.randrange(32, 127), rng.randrange(0x80, 0xd800),
                                          rng.randrange(0x10000, 0x110000)])) for _ in range(rng.randrange(70)))
        if choice in (7, 8):
            return [self.random_tree(rng, depth + 1) for _ in range(rng.randrange(20))]
        return {mp.I32(rng.randrange(-50000, 50000)): self.random_tree(rng, depth + 1) for _ in range(rng.randrange(20))}

    def test_wire_forms(self):
        self.assertEqual(mp.pack(mp.Wire("uint8", 5)), b"\xcc\x05")
        self.assertEqual(mp.pack(mp.Wire("int16", 200)), b"\xd1\x00\xc8")
        self.assertEqual(mp.pack(mp.Wire("float64", 3.0)), b"\xcb" + bytes.fromhex("4008000000000000"))
        self.assertEqual(mp.pack(mp.Wire("nil")), b"\xc0")
        self.assertRaises(ValueError, mp.pack, mp.Wire("uint8", 256))
        self.assertRaises(ValueError, mp.pack, mp.Wire("fixint", -1))
        self.assertEqual(mp.unpack(b"\xcc\x05").form, "uint8")
        self.assertRaises(mp.FormatError, mp.unpack_exact, b"\x01\x02")


# --- Digests, encodings, ciphers ---------------------------------------------------------

def openssl(cipher, key, iv, data, legacy):
    command = ["openssl", "enc", "-" + cipher, "-K", key.hex(), "-iv", iv.hex()]
    if legacy:
        command += ["-provider", "legacy", "-provider", "default"]
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout


class CryptoTests(unittest.TestCase):
    def test_the_parameter_encoder(self):
        self.assertEqual(crypto.url_encode("a b&\u00e9~", "upper"), "a+b%26%C3%A9%7E")
        self.assertEqual(crypto.url_encode("a b&\u00e9~", "lower"), "a+b%26%c3%a9%7e")
        self.assertEqual(crypto.url_encode("-._09AZaz", "lower"), "-._09AZaz")
        self.assertEqual(crypto.url_encode("*/", "upper"), "%2A%2F")
        self.assertEqual(crypto.url_encode("\U0001F600", "lower"), "%f0%9f%98%80")
        self.assertEqual(crypto.url_encode("", "lower"), "")

    def test_digests(self):
        self.assertEqual(crypto.md5_hex("abc", "lower"), "900150983cd24fb0d6963f7d28e17f72")
        self.assertEqual(crypto.md5_hex("abc", "upper"), "900150983CD24FB0D6963F7D28E17F72")
        self.assertEqual(crypto.hash_name(""), "d41d8cd98f00b204e9800998ecf8427e")
        # UTF-16 little-endian bytes: "a" is 61 00.
        self.assertEqual(crypto.hash_name("a"), "4144e195f46de78a3623da7364d04f11")

    def test_derived_key_bytes(self):
        self.assertEqual(crypto.derive_key("abc", 8).hex(" "), "61 63 65 64 66 68 67 69")
        self.assertEqual(crypto.derive_key("\u3042", 8).hex(" "), "42 43 44 45 46 47 48 49")
        self.assertEqual(crypto.derive_key("abc", 24)[:8], crypto.derive_key("abc", 8))
        self.assertRaises(ValueError, crypto.derive_key, "", 8)

    def test_des_equals_openssl(self):
        key = LIT["queue_key"].encode("utf-8")
        for data in (b"", b"12345678", bytes(range(200))):
            mine = crypto.des_encrypt(key, data)
            self.assertEqual(len(mine), 8 * (len(data) // 8 + 1))
            self.assertEqual(mine, openssl("des-cbc", key, key, data, legacy=True))
            self.assertEqual(crypto.des_decrypt(key, mine), data)

    def test_triple_des_equals_openssl(self):
        key = crypto.derive_key(LIT["data_key"], 24)
        for data in (b"", b"12345678", bytes(range(200))):
            mine = crypto.triple_des_encrypt(LIT["data_key"], data)
            self.assertEqual(mine, openssl("des-ede3-cbc", key, key[:8], data, legacy=False))
            self.assertEqual(crypto.triple_des_decrypt(LIT["data_key"], mine), data)

    def test_damaged_ciphertext_is_refused(self):
        good = crypto.des_encrypt(b"abcdefgh", b"some queue bytes")
        self.assertRaises(ValueError, crypto.des_decrypt, b"abcdefgh", good[:-1])
        self.assertRaises(ValueError, crypto.des_decrypt, b"abcdefgh", good[:-8] + bytes(8))
        self.assertRaises(ValueError, crypto.triple_des_decrypt, "another key", crypto.triple_des_encrypt("key", b"x"))


# --- The literal file and the command table --------------------------------------------------

class LiteralTests(unittest.TestCase):
    def test_lengths_the_protocol_fixes(self):
        lengths = [10, 11, 17, 19, 18, 21, 18, 16, 16, 16, 18, 15]
        self.assertEqual([len(x) for x in LIT["common_literals"]], lengths)
        self.assertTrue(LIT["common_literals"][0].endswith("="))
        for literal in LIT["common_literals"][1:] + [LIT["signature_literal"]]:
            self.assertTrue(literal.startswith(LIT["pair_separator"]) and literal.endswith("="), literal)
        h = LIT["identification_header"]
        scenes = LIT["scenes"]
        for what, value, length in [
                ("signature literal", LIT["signature_literal"], 12), ("K", LIT["signature_key"], 12),
                ("F", LIT["signature_suffix"], 32), ("substitute", LIT["seed_substitute"], 1),
                ("prefix", LIT["path_prefix"], 10), ("suffix", LIT["path_suffix"], 4),
                ("tag", LIT["connection_tag"], 17), ("tag suffix", LIT["connection_tag_suffix"], 4),
                ("header name", h["name"], 10), ("header prefix", h["prefix"], 4), ("header separator", h["separator"], 1),
                ("header suffix", h["suffix"], 6), ("scene T", scenes["title"], 10), ("scene B", scenes["fallback"], 11),
                ("scene A", scenes["deadline"], 13), ("deadline key", LIT["deadline_key"], 16),
                ("settings tag", LIT["settings_tag"], 7), ("settings file", LIT["settings_file"], 7),
                ("query", LIT["settings_query"], 3), ("queue file", LIT["queue_file"], 9),
                ("queue key", LIT["queue_key"], 8), ("data key", LIT["data_key"], 64),
                ("separator", LIT["pair_separator"], 1)]:
            self.assertEqual(len(value), length, what)
        self.assertEqual(len(LIT["queue_key"].encode("utf-8")), 8)
        self.assertEqual(len(LIT["text_keys"]), 18)
        self.assertEqual(len(set(LIT["text_keys"].values())), 18)
        for key in LIT["text_keys"].values():
            self.assertEqual(len(key), 20, key)

    def test_names_are_distinct_and_travel_unescaped(self):
        plain = re.compile(r"[0-9A-Za-z._-]+\Z")
        self.assertEqual(len(LIT["api_names"]), 139)
        self.assertEqual(len(set(LIT["api_names"])), 139)
        names = set(LIT["pair_names"].values()) | set(LIT.common_names) | {LIT.signature_name}
        self.assertEqual(len(names), len(LIT["pair_names"]) + 13)
        for name in LIT["api_names"] + sorted(names):
            self.assertTrue(plain.match(name), name)
        self.assertEqual(set(LIT["pair_names"]), set(schema.vocabulary()))
        self.assertEqual(len(set(LIT["net_settings_keys"])), 10)
        for key in LIT["net_settings_keys"]:
            self.assertTrue(re.match(r"[A-Z][A-Za-z0-9]*\Z", key), key)
        tags = (LIT["connection_tag"], LIT["connection_tag"] + LIT["connection_tag_suffix"])
        self.assertNotEqual(*tags)

    def test_result_numbers(self):
        numbers = LIT["result_numbers"]
        self.assertEqual(len(numbers), 219)
        mask = numbers[0]
        self.assertNotEqual(mask, 0)
        for number in numbers:
            self.assertTrue(0 <= number <= 0x7fffffff and number & mask == mask, number)
        self.assertNotEqual(LIT["success_number"] & mask, mask)

    def test_keys_the_ciphers_accept(self):
        self.assertFalse(crypto.is_weak_des_key(LIT["queue_key"].encode("utf-8")))
        self.assertFalse(crypto.is_weak_triple_des_key(crypto.derive_key(LIT["data_key"], 24)))
        self.assertTrue(crypto.is_weak_des_key(bytes.fromhex("0101010101010101")))
        self.assertTrue(crypto.is_weak_des_key(bytes.fromhex("e001e001f101f101")))

    def test_the_settings_address(self):
        url = LIT.settings_url
        self.assertIn(url.scheme, ("http", "https"))
        self.assertTrue(url.netloc and url.path and not url.query)


class SchemaTests(unittest.TestCase):
    def test_the_command_table(self):
        self.assertEqual([c.number for c in schema.COMMANDS], list(range(139)))
        background = [c.number for c in schema.COMMANDS if not c.route]
        self.assertEqual(background, list(range(20, 23)) + list(range(26, 32)) + list(range(39, 61)) + [64]
                         + list(range(135, 139)))
        self.assertEqual(len(set(c.name for c in schema.COMMANDS)), 139)
        self.assertEqual(sum(1 for c in schema.COMMANDS if not c.params), 44)
        for command in schema.COMMANDS:
            self.assertLessEqual(len(command.params), 5, command.name)
            for param in command.params:
                self.assertIn(param.kind, ("text", "uint32", "int32", "int16"))
                if param.kind == "text":
                    self.assertIn(param.limit, (None, schema.REQUIRED))
                elif param.limit is not None:
                    low, high = schema.KIND_RANGES[param.kind]
                    self.assertTrue(low <= param.limit[0] <= param.limit[1] <= high)

    def test_shared_parameter_names(self):
        kinds = schema.vocabulary()
        self.assertEqual(kinds["language"], {"uint32", "int32"})
        users = [c.number for c in schema.COMMANDS if any(p.name == "object_id" for p in c.params)]
        self.assertEqual(users, list(range(20, 23)) + list(range(39, 61)) + [100, 105] + list(range(135, 138)))
        for name, kind_set in kinds.items():
            if name != "language":
                self.assertEqual(len(kind_set), 1, name)

    def test_a_few_rows(self):
        move = schema.COMMANDS[44]
        self.assertEqual([p.name for p in move.params], ["object_id", "from_cell", "to_cell", "direction", "time"])
        self.assertEqual([p.kind for p in move.params], ["uint32", "int32", "int32", "int16", "uint32"])
        self.assertEqual(schema.COMMANDS[1].name, "DeviceLogin")
        self.assertEqual(schema.COMMANDS[138].name, "ConnectionErrorReport")
        self.assertEqual(schema.COMMANDS[121].params[0], schema.Param("player_level", "int16", (1, 32767)))

    def test_the_record_layouts(self):
        self.assertEqual(sorted(records.CODES), [c for c in range(1, 44) if c not in (13, 15)])
        for name, code, fields in records.RECORDS:
            if code is not None:
                self.assertEqual(fields[0][0], "class_code", name)
            for field, kind in fields:
                if isinstance(kind, tuple):
                    self.assertIsNone(records.BY_NAME[kind[1]][0], name)
                else:
                    self.assertIn(kind, ("text",) + tuple(records.KIND_RANGES), name)
        self.assertEqual(len(records.BY_NAME["LumNetMsg73"][1]), 22)
        self.assertEqual(len(records.BY_NAME["LumNetMsg90"][1]), 39)
        unsigned = [code for name, code, fields in records.RECORDS if code and fields[0][1] == "uint32"]
        self.assertEqual(unsigned, [20, 26, 30, 37, 38, 40, 42, 43])

    def test_records_checked_against_their_layout(self):
        fits = [[3, []], [3, [[1, 2, 255, -32768, 0, 0, "extra"]]], [18, 2.5], [9, 1, "a", 2, 3, 4, 5, {"form": "uint8", "value": 300}],
                [99, "x"], [13]]
        for record in fits:
            self.assertEqual(records.check_record(record), [], record)
        breaks = {"short": [3], "a short element": [3, [[1, 2, 0]]], "no list": [3, 5], "no array": [3, [5]],
                  "int16": [1, 1, "a", 0, 40000] + [0] * 17, "uint8": [3, [[1, 2, 256, 0, 0, 0]]],
                  "uint32": [37, -1], "a number for a text": [33, 5], "a text for a number": [18, "x"]}
        for name, record in breaks.items():
            self.assertNotEqual(records.check_record(record), [], name)


# --- Files ------------------------------------------------------------------------------------

class FileTests(unittest.TestCase):
    def test_a_settings_document_deciphers_to_its_table(self):
        rows = [[30, 4, "http://127.0.0.1:1/", "http://127.0.0.1:2/", "notice \u00e9", "", 1, 2, 3, 4, 5, 6, 7, 11, 9],
                [29, 0, "", "", "old", "x", 0, 0, 0, 0, 0, 0, 0, 0, 4294967295]]
        document = server.settings_document(LIT, random.Random(3), rows)
        table = mp.unpack_exact(zlib.decompress(crypto.triple_des_decrypt(LIT["data_key"], document)))
        plain = [[v.decode("utf-8") if isinstance(v, bytes) else (0 if v is None else int(v)) for v in row]
                 for row in table]
        self.assertEqual(plain, rows)
        self.assertEqual(server.settings_field(rows[0], 6), 4)
        self.assertEqual(server.settings_field(rows[0], 7), 7)
        self.assertEqual(server.settings_field(rows[0], 10), 0)

    def test_a_saved_queue_it_wrote_reads_back(self):
        requests = [(44, {"user_id": 5, "client_version": "3011", "object_id": 4294967295, "from_cell": -7,
                          "to_cell": 1 << 24, "direction": -1, "time": 200}),
                    (138, {"reserved_head": -3, "error_text": "timed \u00e9", "device_model": ""}),
                    (26, {"time": 128})]
        data = server.encode_queue_file(LIT, requests)
        decoded = server.decode_queue_file(LIT, data)
        self.assertEqual([c for c, _ in decoded], [44, 138, 26])
        self.assertEqual(decoded[0][1]["object_id"], 4294967295)
        self.assertEqual(decoded[0][1]["from_cell"], -7)
        self.assertEqual(decoded[0][1]["direction"], -1)
        self.assertIsNone(decoded[1][1]["client_version"])
        self.assertIsNone(decoded[1][1]["device_uid"])
        self.assertEqual(decoded[1][1]["error_text"], "timed \u00e9")
        self.assertEqual(decoded[1][1]["reserved_head"], -3)
        self.assertEqual(decoded[2][1]["time"], 128)
        self.assertEqual(len(server.encode_queue_file(LIT, [])), 8)

    def test_saved_queues_the_client_would_not_write_are_refused(self):
        key = LIT["queue_key"].encode("utf-8")
        base_form = [mp.I32(0), mp.U32(0)] + [mp.U32(0)] * 6 + [b"3011", mp.U32(0), mp.U32(0), mp.U32(0)]

        def refused(items):
            self.assertRaises(server.Violation, server.decode_queue_file, LIT, crypto.des_encrypt(key, mp.pack(items)))

        server.decode_queue_file(LIT, crypto.des_encrypt(key, mp.pack([mp.I32(26), base_form + [mp.U32(9)]])))
        refused([mp.I32(26), base_form + [mp.I16(9)]][:1])
        refused([mp.I32(26), base_form + [mp.Wire("int16", 200)]])
        refused([mp.I32(26), base_form + [mp.Wire("uint16", 9)]])
        refused([mp.I32(26), base_form])
        refused([mp.I32(3), base_form + [b"", b""]])
        refused([mp.I32(139), base_form])
        refused([mp.U32(200), base_form])
        refused({1: 2})
        self.assertRaises(server.Violation, server.decode_queue_file, LIT, b"\x00" * 16)
        self.assertRaises(server.Violation, server.decode_queue_file, LIT,
                          crypto.des_encrypt(b"otherkey", mp.pack([])))

    def test_the_settings_cache(self):
        values = [30, 4, "http://h", "http://d", "n", "", 1, 2, 3, 4, 5, 6, 7, 11, -9]
        data = zlib.compress(mp.pack([mp.I32(v) if isinstance(v, int) else v for v in values]))
        self.assertEqual(server.decode_settings_cache(data), values)
        self.assertRaises(server.Violation, server.decode_settings_cache, data[:-1])
        self.assertRaises(server.Violation, server.decode_settings_cache, zlib.compress(mp.pack(values[:14])))
        wide = [mp.Wire("int32", 30)] + [mp.I32(v) if isinstance(v, int) else v for v in values[1:]]
        self.assertRaises(server.Violation, server.decode_settings_cache, zlib.compress(mp.pack(wide)))


# --- The server over HTTP ---------------------------------------------------------------------

def identification():
    h = LIT["identification_header"]
    return h["prefix"] + "30" + h["separator"] + "Linux 6.1" + h["suffix"]


def common(**values):
    result = {"client_version": "3011"}
    result.update(values)
    return result


def decode_reply(body):
    return mp.unpack_exact(zlib.decompress(bytes(b ^ LIT["reply_mask"] for b in body)))


class RunningServer:
    """The server in this process, on a thread."""

    def __init__(self, literals=None):
        self.stored_seed = None
        self.folder = tempfile.TemporaryDirectory()
        self.server = server.make_protocol_server(os.path.join(self.folder.name, "requests.log"), literals)
        self.state = self.server.state
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.port = self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.folder.cleanup()

    def request(self, method, path, body=b"", headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def control(self, op, value=None):
        status, body = self.request("POST", "/__control/" + op, json.dumps(value or {}).encode("utf-8"))
        return status, json.loads(body) if status == 200 else body

    AUTO = object()

    def post(self, command, values, seed=AUTO, body=None, headers=None):
        """A game POST, signed as a client whose store took every reply that decodes, unless a
        seed (None: the substitute) or a whole body is given."""
        if seed is self.AUTO:
            seed = None if command in schema.SUBSTITUTE_SIGNED else self.stored_seed
        if body is None:
            body = server.make_body(LIT, command, values, seed).encode("ascii")
        status, reply = self.request("POST", LIT.path_of(command), body,
                                     headers if headers is not None else {LIT["identification_header"]["name"]: identification()})
        if status == 200:
            try:
                decoded = decode_reply(reply)
                if isinstance(decoded, list) and isinstance(decoded[0], list):
                    self.stored_seed = int(decoded[0][3] or 0)
            except (zlib.error, mp.FormatError):
                pass
        return status, reply

    def clear_store(self):
        self.stored_seed = None
        self.control("clear_store")

    def violations(self):
        """The violations recorded since the last call."""
        every = self.control("violations")[1]["violations"]
        seen, self.seen = getattr(self, "seen", 0), len(every)
        return every[seen:]


class ServerTests(unittest.TestCase):
    def setUp(self):
        self.server = RunningServer()
        self.addCleanup(self.server.close)

    def assert_violation(self, status, text):
        self.assertEqual(status, 400)
        violations = self.server.violations()
        self.assertEqual(len(violations), 1, violations)
        self.assertIn(text, violations[0]["what"])

    def test_a_valid_request_gets_the_scenarios_reply(self):
        self.server.control("scenario", {"replies": [{"command": 44, "header": {"user_id": 5, "seed": 77},
                                                      "records": [[3, [[1441792, 5, 1]]], [18, 4294967301]],
                                                      "off_schema": True}]})
        values = common(object_id=7, from_cell=-1, to_cell=1 << 24, direction=1, time=4294967295)
        status, body = self.server.post(44, values)
        self.assertEqual(status, 200)
        reply = decode_reply(body)
        self.assertEqual([0 if v is None else int(v) for v in reply[0]], [0, 5, 0, 77, 0])
        self.assertEqual(int(reply[1][0]), 3)
        self.assertIn(reply[1][0].form, ("fixint", "int8", "int16", "int32"))
        self.assertEqual([int(v) for v in reply[1][1][0]], [1441792, 5, 1])
        self.assertEqual(int(reply[2][1]), 4294967301)
        self.assertEqual(self.server.violations(), [])
        logged = self.server.control("log")[1]["requests"]
        self.assertEqual(logged[0]["command"], 44)
        self.assertEqual(logged[0]["values"]["from_cell"], -1)
        self.assertEqual(logged[0]["values"]["time"], 4294967295)

    def test_hand_made_bodies_that_break_the_protocol(self):
        values = common(game_center_id="a b&\u00e9~", device_id="d")
        good = server.make_body(LIT, 3, values, None)
        pairs = good.split("&")
        swapped = "&".join(pairs[:1] + [pairs[2], pairs[1]] + pairs[3:])
        cases = {
            "two pairs swapped": (swapped, "pairs"),
            "a %20 for a space": (good.replace("a+b", "a%20b"), "escapes a byte"),
            "a kept ~": (good.replace("%7e", "~"), "unescaped"),
            "the other hex case": (good.replace("%c3%a9", "%C3%A9"), "hex case"),
            "a wrong signature": (good[:-1] + ("0" if good[-1] != "0" else "1"), "signature"),
            "a leading zero": (good.replace("head_rsvd=0", "head_rsvd=00"), "canonical"),
            "a negative zero": (good.replace("head_rsvd=0", "head_rsvd=-0"), "canonical"),
            "a separator at the end": (good + "&", "pairs"),
            "a pair missing": ("&".join(pairs[:3] + pairs[4:]), "pairs"),
            "an escaped letter": (good.replace("device_key=d", "device_key=%64"), "escapes a byte"),
        }
        for name, (body, text) in cases.items():
            with self.subTest(name):
                status, _ = self.server.post(3, None, body=body.encode("ascii"))
                self.assert_violation(status, text)
        status, _ = self.server.post(3, values)
        self.assertEqual(status, 200)
        self.assertEqual(self.server.violations(), [])

    def test_numbers_within_their_types_and_limits(self):
        cases = [(33, {"mode_flag": 2}, "outside 0 to 1"), (82, {"list_page": 0}, "outside 1"),
                 (121, {"player_level": -1}, "outside 1"), (117, {"language": -1}, "outside 0"),
                 (124, {"target_number": 32768}, "outside int16"), (20, {"object_id": -1}, "outside uint32"),
                 (18, {"text_value": ""}, "required"), (108, {"twitter_user_id": ""}, "required")]
        for command, own, text in cases:
            with self.subTest(command=command):
                status, _ = self.server.post(command, common(**own))
                self.assert_violation(status, text)
        for command, own in [(33, {"mode_flag": 1}), (82, {"list_page": 2147483647}), (124, {"target_number": -32768}),
                             (18, {"text_value": "x", "extra_text": ""}), (80, {"search_text": ""}),
                             (20, {"object_id": 4294967295})]:
            self.assertEqual(self.server.post(command, common(**own))[0], 200, command)
        self.assertEqual(self.server.violations(), [])

    def test_common_values_against_what_was_served(self):
        row = [30, 6, "http://s", "http://d", "", "", 10, 11, 12, 13, 14, 15, 17, 11, 0]
        self.server.control("scenario", {"settings": {"rows": [[29] + row[1:], row]},
                                         "default_reply": {"header": {"user_id": 9}}})
        served = common(setting_0=10, setting_1=11, setting_2=12, setting_3=13, setting_4=14, setting_5=15,
                        setting_6=6, setting_7=17)
        self.assert_violation(self.server.post(61, common())[0], "setting_0")
        self.assertEqual(self.server.post(61, served)[0], 200)
        self.assert_violation(self.server.post(61, dict(served, user_id=9, client_version="3012"), seed=0)[0],
                              "client_version")
        self.assertEqual(self.server.post(61, dict(served, user_id=9), seed=0)[0], 200)
        self.assert_violation(self.server.post(61, dict(served, user_id=8), seed=0)[0], "user_id")
        self.assert_violation(self.server.post(61, dict(served, reserved_tail=1), seed=0)[0], "reserved_tail")

    def test_the_signature_follows_the_last_served_seed(self):
        self.server.control("scenario", {"default_reply": {"header": {"seed": 77}}})
        self.assert_violation(self.server.post(3, common(), seed=77)[0], "substitute")
        self.assertEqual(self.server.post(3, common(), seed=None)[0], 200)
        self.assertEqual(self.server.post(3, common(), seed=77)[0], 200)
        for command in (0, 1, 2, 4):
            own = {"login_text_1": "a", "login_text_2": "b", "login_text": "c"}
            self.assertEqual(self.server.post(command, common(**own), seed=None)[0], 200, command)
        self.assert_violation(self.server.post(3, common(), seed=None)[0], "seed 77")
        self.server.control("clear_store")
        self.assertEqual(self.server.post(3, common(), seed=None)[0], 200)

    def test_replies_that_do_not_reach_the_store_leave_the_seed(self):
        self.server.control("scenario", {"replies": [{"header": {"seed": 5}}, {"header": {"seed": 6}, "fault": "wrong_mask"},
                                                     {"header": {"seed": 7}, "fault": "code_99"}]})
        self.assertEqual(self.server.post(3, common(), seed=None)[0], 200)
        self.assertEqual(self.server.post(3, common(), seed=5)[0], 200)
        self.assertEqual(self.server.post(3, common(), seed=5)[0], 200)
        self.assertEqual(self.server.post(3, common(), seed=7)[0], 200)
        self.assertEqual(self.server.violations(), [])

    def test_reply_faults(self):
        def reply_with(fault):
            self.server.control("scenario", {"replies": [{"header": {"seed": 1}, "records": [[3, [[1, 2]]]], "fault": fault}]})
            return self.server.post(3, common())

        self.assertRaises((ConnectionError, http.client.HTTPException), reply_with, "no_answer")
        self.assertEqual(reply_with("http_500")[0], 500)
        self.assertEqual(reply_with("empty_200"), (200, b""))
        self.assertRaises(zlib.error, decode_reply, reply_with("truncated_zlib")[1])
        self.assertRaises(zlib.error, decode_reply, reply_with("wrong_mask")[1])
        self.assertIsInstance(decode_reply(reply_with("non_array")[1]), dict)
        self.assertEqual(decode_reply(reply_with("class_code_cc05")[1])[1][0].form, "uint8")
        self.assertEqual(int(decode_reply(reply_with("code_99")[1])[2][0]), 99)
        self.assertEqual(len(decode_reply(reply_with("short_record")[1])[1]), 1)
        body = zlib.decompress(bytes(b ^ LIT["reply_mask"] for b in reply_with("array32_huge")[1]))
        self.assertTrue(body.endswith(b"\xdd\xff\xff\xff\xff"))
        self.assertRaises(mp.FormatError, mp.unpack, body)
        body = zlib.decompress(bytes(b ^ LIT["reply_mask"] for b in reply_with("deep_nesting")[1]))
        self.assertRaises(mp.FormatError, mp.unpack, body)
        self.assertEqual(self.server.violations(), [])

    def test_one_game_post_in_flight(self):
        self.server.control("scenario", {"replies": [{"command": 13, "fault": {"kind": "stall", "seconds": 1.5}}]})
        first = threading.Thread(target=self.server.post, args=(13, common()))
        first.start()
        time.sleep(0.5)
        status, _ = self.server.post(14, common())
        first.join()
        self.assert_violation(status, "in flight")

    def test_the_identification_header(self):
        name = LIT["identification_header"]["name"]
        self.assert_violation(self.server.post(13, common(), headers={})[0], "0 identification headers")
        self.assert_violation(self.server.post(13, common(), headers={name: "Lum/31 Linux (lum)"})[0], "identification")
        self.assertEqual(self.server.post(13, common())[0], 200)

    def test_a_reply_off_its_layout_is_a_violation(self):
        self.server.control("scenario", {"replies": [{"records": [[37, -1]]}]})
        status, _ = self.server.post(13, common())
        self.assertEqual(status, 500)
        violations = self.server.violations()
        self.assertEqual(len(violations), 1, violations)
        self.assertIn("code 37 value_1: -1 outside uint32", violations[0]["what"])

    def test_random_wire_forms_decode_to_the_scenarios_values(self):
        values = [0, 1, 127, 128, 255, 256, -1, -32, -33, -129, 32767, -32768, 65535, 65536, 2147483647,
                  -2147483648, 4294967295, 4294967296, -2147483649]
        forms = set()
        for seed in range(20):
            self.server.control("scenario", {"seed": seed, "replies": [{"records": [[7] + values], "off_schema": True}]})
            status, body = self.server.post(13, common())
            self.assertEqual(status, 200)
            record = decode_reply(body)[1]
            self.assertEqual([0 if v is None else int(v) for v in record[1:]], values)
            forms |= {v.form if v is not None else "nil" for v in record[1:]}
        self.assertTrue({"fixint", "negfixint", "uint8", "uint16", "uint32", "int8", "int16", "int32", "float64",
                         "nil", "int64", "uint64"} <= forms, forms)

    def test_the_settings_download(self):
        rows = [[30, 1, "http://127.0.0.1:1", "http://127.0.0.1:2", "", "", 1, 2, 3, 4, 5, 6, 7, 11, 0]]
        self.server.control("scenario", {"settings": {"rows": rows}})
        self.server.control("clock", {"now": 1700000000})
        url = LIT.settings_url
        host = {"Host": url.netloc}

        def get(stamp, headers=host):
            return self.server.request("GET", url.path + LIT["settings_query"] + str(stamp), headers=headers)

        status, body = get(1700000000 - 32400 + 5)
        self.assertEqual(status, 200)
        table = mp.unpack_exact(zlib.decompress(crypto.triple_des_decrypt(LIT["data_key"], body)))
        self.assertEqual(table[0][2], b"http://127.0.0.1:1")
        self.assert_violation(get(1700000000 - 32400 - 6)[0], "settings time")
        self.assert_violation(get(1700000000)[0], "settings time")
        self.assert_violation(get(1699967600, {"Host": "127.0.0.1"})[0], "host")
        name = LIT["identification_header"]["name"]
        self.assert_violation(get(1699967600, dict(host, **{name: identification()}))[0], "identification")
        self.server.control("scenario", {"settings": {"rows": rows, "fault": "garbage_ciphertext"}})
        status, body = get(1699967600)
        self.assertRaises((ValueError, zlib.error), lambda: zlib.decompress(crypto.triple_des_decrypt(LIT["data_key"], body)))

    def test_another_settings_address_is_checked_in_place_of_the_literal(self):
        rows = [[30, 1, "http://127.0.0.1:1", "http://127.0.0.1:2", "", "", 1, 2, 3, 4, 5, 6, 7, 11, 0]]
        other = RunningServer(server.Literals(settings_address="http://127.0.0.1:4321/run/settings.dat"))
        self.addCleanup(other.close)
        other.control("scenario", {"settings": {"rows": rows}})
        other.control("clock", {"now": 1700000000})

        def get(path, host):
            return other.request("GET", path + LIT["settings_query"] + "1699967600", headers={"Host": host})[0]

        self.assertEqual(get("/run/settings.dat", "127.0.0.1:4321"), 200)
        self.assertEqual(get("/run/settings.dat", LIT.settings_url.netloc), 400)
        self.assertEqual(get(LIT.settings_url.path, "127.0.0.1:4321"), 404)
        self.assertEqual(len(other.violations()), 2)

    def test_the_traffic_log_holds_commands_and_downloads_in_arrival_order(self):
        self.server.control("scenario", {"files": {"/data/a.bin": {"text": "abc"}}})
        self.assertEqual(self.server.post(13, common())[0], 200)
        self.assertEqual(self.server.request("GET", "/data/a.bin"), (200, b"abc"))
        rows = [[30, 1, "http://127.0.0.1:1", "http://127.0.0.1:2", "", "", 1, 2, 3, 4, 5, 6, 7, 11, 0]]
        self.server.control("scenario", {"settings": {"rows": rows}})
        self.server.control("clock", {"now": 1700000000})
        url = LIT.settings_url
        self.assertEqual(self.server.request("GET", url.path + LIT["settings_query"] + "1699967600", headers={"Host": url.netloc})[0], 200)
        traffic = self.server.control("traffic")[1]["traffic"]
        self.assertEqual([t.get("get", t.get("command")) for t in traffic], [13, "file", "settings"])
        self.assertEqual(traffic[0]["name"], schema.COMMANDS[13].name)
        self.assertEqual(traffic[1]["name"], "/data/a.bin")
        # The command log is unchanged: commands only.
        self.assertEqual([r["command"] for r in self.server.control("log")[1]["requests"]], [13])

    def test_unknown_routes_and_scenario_files(self):
        self.server.control("scenario", {"files": {"/data/a.bin": {"text": "abc"}}})
        self.assertEqual(self.server.request("GET", "/data/a.bin"), (200, b"abc"))
        self.assertEqual(self.server.request("GET", "/data/b.bin")[0], 404)
        self.assertEqual(len(self.server.violations()), 1)
        self.assertEqual(self.server.request("GET", LIT.path_of(3))[0], 404)
        self.assertEqual(len(self.server.violations()), 1)

    def test_master_table_files(self):
        folder = LIT["data_path"] + LIT["net_settings_keys"][0] + "/7/"
        rows = [[1, -2, "ng", None], [4294967295, True, 2.5, []]]
        self.server.control("scenario", {"master_data": {"version": 7, "tables": [
            {"name": "MasterTable268", "rows": rows}, {"name": "MasterTable273", "fault": "http_404"},
            {"name": "MasterTable275", "rows": rows, "fault": "truncated_zlib"},
            {"name": "MasterTable285", "rows": rows, "key_text": "another key"}]}})
        status, body = self.server.request("GET", folder + crypto.hash_name("MasterTable268"))
        self.assertEqual(status, 200)
        self.assertEqual(mp.unpack(zlib.decompress(crypto.triple_des_decrypt(LIT["data_key"], body))),
                         [[1, -2, b"ng", None], [4294967295, True, 2.5, []]])
        self.assertEqual(self.server.request("GET", folder + crypto.hash_name("MasterTable273"))[0], 404)
        def undecodable(body):
            try:
                zlib.decompress(crypto.triple_des_decrypt(LIT["data_key"], body))
            except (ValueError, zlib.error):
                return True
            return False
        self.assertTrue(undecodable(self.server.request("GET", folder + crypto.hash_name("MasterTable275"))[1]))
        self.assertTrue(undecodable(self.server.request("GET", folder + crypto.hash_name("MasterTable285"))[1]))
        self.assertEqual(self.server.request("GET", folder + crypto.hash_name("MasterTable268")), (200, body),
                         "the same bytes every time")
        self.assertEqual(self.server.control("master_paths")[1]["paths"][:2],
                         [folder + crypto.hash_name("MasterTable268"), folder + crypto.hash_name("MasterTable273")])
        self.assertEqual(self.server.violations(), [])
        for path in (folder + crypto.hash_name("MasterTable999"), folder.replace("/7/", "/8/") + crypto.hash_name("MasterTable268"),
                     LIT["data_path"] + LIT["net_settings_keys"][1] + "/7/" + crypto.hash_name("MasterTable268")):
            self.assertEqual(self.server.request("GET", path)[0], 404, path)
            self.assertEqual(len(self.server.violations()), 1, path)
        self.server.control("scenario", {})
        self.assertEqual(self.server.request("GET", folder + crypto.hash_name("MasterTable268"))[0], 404)
        self.assertEqual(len(self.server.violations()), 1, "nothing is asked without master data")

    def test_the_command_table_control(self):
        status, answer = self.server.control("commands")
        self.assertEqual(status, 200)
        commands = answer["commands"]
        self.assertEqual([c["number"] for c in commands], list(range(139)))
        self.assertEqual(commands[44]["name"], "MoveObject")
        self.assertFalse(commands[44]["route"])
        self.assertEqual([p["name"] for p in commands[44]["params"]],
                         ["object_id", "from_cell", "to_cell", "direction", "time"])
        self.assertEqual(commands[82]["params"], [{"name": "list_page", "kind": "int32", "min": 1,
                                                   "max": 2147483647, "required": False}])
        self.assertEqual(commands[44]["params"][3]["min"], -32768)
        self.assertEqual(commands[138]["params"][0], {"name": "error_text", "kind": "text", "min": None,
                                                      "max": None, "required": True})

    def test_file_controls(self):
        status, answer = self.server.control("encode_queue", {"requests": [{"command": 26, "values": {"time": 5}}]})
        self.assertEqual(status, 200)
        status, decoded = self.server.control("decode_queue", answer)
        self.assertEqual(decoded["requests"][0]["values"]["time"], 5)
        status, _ = self.server.control("decode_queue", {"base64": base64.b64encode(b"12345678").decode("ascii")})
        self.assertEqual(status, 400)
        self.assertEqual(len(self.server.violations()), 1)


class ProgramTests(unittest.TestCase):
    """The server as the tests spawn it."""

    def start(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        process = subprocess.Popen([PYTHON, "-B", os.path.join(HERE, "loopback_protocol_server.py"), "--log",
                                    os.path.join(folder.name, "log")], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        line = process.stdout.readline().decode("ascii")
        self.assertTrue(line.startswith("PORT "), line)
        return process, int(line.split()[1])

    def get(self, port, path, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        connection.request(method, path)
        response = connection.getresponse()
        response.read()
        connection.close()
        return response.status

    def test_it_ends_when_stdin_closes(self):
        process, port = self.start()
        self.assertEqual(self.get(port, "/__control/log"), 200)
        process.stdin.close()
        self.assertEqual(process.wait(timeout=30), 0)

    def test_unfetched_violations_fail_its_exit(self):
        process, port = self.start()
        self.assertEqual(self.get(port, "/nowhere"), 404)
        process.stdin.close()
        self.assertEqual(process.wait(timeout=30), 1)

    def test_fetched_violations_do_not(self):
        process, port = self.start()
        self.get(port, "/nowhere")
        self.get(port, "/__control/violations")
        self.assertEqual(self.get(port, "/__control/shutdown", "POST"), 200)
        self.assertEqual(process.wait(timeout=30), 0)
        process.stdin.close()


if __name__ == "__main__":
    unittest.main()
