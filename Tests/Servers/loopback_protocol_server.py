#!/usr/bin/python3
"""Loopback server of the game protocol, for the tests of the game's network layer.

Listens on 127.0.0.1 on a free port, announces it and logs every request as
loopback_server_base says. It checks every request strictly against the protocol (the command
table of protocol_schema.py, the literals of protocol_literals.json) and answers from the
scenario a test gives it. A request that breaks the protocol is a violation: it is recorded
and answered 400. The server exits with status 1 when violations were recorded that nobody
fetched. As a program, --violations FILE also writes each violation to FILE as it happens,
--clock fixes the clock, and --play serves the play scenario (play_scenario.py) for scripts/play.

Routes:
  POST /__control/scenario          the scenario (JSON, below); replaces the previous one
  POST /__control/clock             {"now": unix seconds} fixes the clock; {"now": null} frees it
  POST /__control/clear_store       the client cleared its reply store: the next requests are
                                    signed with the seed substitute until a reply goes out
  GET  /__control/log               {"requests": [...]}: the game requests, decoded
  GET  /__control/traffic           {"traffic": [...]}: every game request in arrival order, a
                                    command as {"command", "name", "values"}, a download as
                                    {"get": "settings" | "file" | "master" | "bundle_list" |
                                    "bundle_file", "name": what it named}
  GET  /__control/violations        {"violations": [...]}; they count as fetched
  GET  /__control/master_paths      {"paths": [...]}: the path of each master data table of the
                                    scenario, in its order
  GET  /__control/bundle_paths      {"sets": [{"key", "list": path, "files": {name: path},
                                    "sizes": {name: size}, "total": n}]}: each bundle set's list
                                    and files, with the sizes its list gives
  GET  /__control/commands          {"commands": [...]}: the command table the checks use, each
                                    {"number", "name", "route", "params": [{"name", "kind",
                                    "min", "max", "required"}]} (min and max null for texts)
  POST /__control/shutdown          ends the server (status 1 with unfetched violations)
  POST /__control/decode_queue      {"base64": file}: a saved request queue, read strictly
  POST /__control/encode_queue      {"requests": [{"command": n, "values": {...}}]}: a file
  POST /__control/decode_settings_cache   {"base64": file}: the settings cache, read strictly
  POST <prefix><API name><suffix>   a game command
  GET  <settings address path><query><time>   the settings document
  GET  <a path the scenario's "files" name>   that file
  GET  <data path><key name>/<version>/<HashName of a table>   a master table file
  GET  <data path><set key name>/<version>/<set folder><list name>   a bundle set's file list
  GET  <data path><set key name>/<version>/<set folder>/<file name>   one of its files

Scenario (every key optional):
  "seed": the seed of the random wire forms (1)
  "replies": replies used once each, in order, by the first request of their "command" (or of
      any command when it has none)
  "default_replies": {"<command>": reply}; "default_reply": reply (a success with no records)
  "settings": {"rows": [[15 values], ...], "fault": ...}: the settings table; the POSTs'
      setting values must equal those of its first row for application version 30 (0 without)
  "files": {"<path>": {"base64" | "text": ..., "fault": ...}}
  "users": user ids requests may carry besides 0 and those the replies served
  "client_version": the expected client version text ("3011")
  "master_data": {"version": v, "key": key index (0), "tables": [{"name": holder name, "rows":
      [[value, ...], ...], "fault": ..., "key_text": another cipher key}]}: the master table
      files, each the rows packed, compressed and enciphered under the data key. A data GET that
      names another key, version or table, or comes without master data, is a violation.
  "bundle_sets": [{"key": key index (2, 3, 5 or 7), "version": v, "list": {"fault": ...},
      "files": {"<file name>": {"base64" | "text" | "path" (a file to read): ..., "fault": ...,
      "digest": the list's digest in place of the MD5 of the bytes, "digest_case": "upper",
      "size": the list's size in place of the byte count, "size_form": "string"}}}]: the JSON
      file list (name -> {size member: size, digest member: lower-case MD5}) and the files. A
      GET of a set key's data path that names another version, set folder or list name, or a
      file the set does not have (a hashed name, say), is a violation.
A reply: {"header": {"result": n | "position": p, "user_id", "value2", "seed", "value4"},
  "records": [[class code, field, ...], ...], "fault": name | {"kind": name, "seconds": s},
  "off_schema": true}. Records of a known class code must fit its layout (protocol_records.py)
  unless the reply has a fault or says "off_schema"; a scenario that breaks it is a violation.
Values: a JSON number is an integer in a random wire form valid for it (fixint, uint8 to 32,
int8 to 32, an integral float64, nil for 0; class codes only in the signed forms); {"form":
"uint8", "value": 5} is that exact form; a string is a raw of its UTF-8 bytes; {"raw_hex": h}
a raw; null, true, false, arrays as they are; {"map": [[key, value], ...]} a map.
Reply faults: no_answer, http_500, http_404 (files), empty_200, stall, truncated_zlib, wrong_mask, non_array,
class_code_cc05, code_99, short_record, array32_huge, deep_nesting; the settings document and
files also garbage_ciphertext and zlib_error; bundle set lists also not_json, their files
truncated (the first half of the bytes).
"""
import argparse
import base64
import hashlib
import json
import os
import random
import re
import select
import socket
import threading
import time
import urllib.parse
import zlib

import loopback_server_base as base
import protocol_crypto as crypto
import protocol_records as record_schema
import protocol_msgpack as mp
import protocol_schema as schema

HERE = os.path.dirname(os.path.abspath(__file__))
LITERALS_FILE = os.path.join(HERE, "protocol_literals.json")

APP_VERSION = 30
CLIENT_VERSION = "3011"
# The client's clock reads Unix seconds minus this.
CLIENT_CLOCK_OFFSET = 32400
SETTINGS_TIME_TOLERANCE = 5
MAX_STALL_SECONDS = 120
DEEP_NESTING = 100000
CONTROL = "/__control/"

NUMBER = re.compile(r"(?:0|-?[1-9][0-9]*)\Z")


class Violation(Exception):
    pass


class Literals:
    """protocol_literals.json with the look-ups the checks need."""

    def __init__(self, path=LITERALS_FILE, settings_address=None):
        with open(path, encoding="utf-8") as f:
            self.values = json.load(f)
        v = self.values
        self.case = v["hex_case"]
        self.separator = v["pair_separator"]
        self.common_names = [literal.lstrip(self.separator).rstrip("=") for literal in v["common_literals"]]
        self.signature_name = v["signature_literal"].lstrip(self.separator).rstrip("=")
        self.command_of_path = {v["path_prefix"] + api + v["path_suffix"]: number
                                for number, api in enumerate(v["api_names"])}
        # A run may give the client another address (its settings), checked the same way.
        self.settings_url = urllib.parse.urlsplit(settings_address or v["settings_address"])

    def __getitem__(self, key):
        return self.values[key]

    def path_of(self, command):
        return self.values["path_prefix"] + self.values["api_names"][command] + self.values["path_suffix"]

    def pair_names(self, command):
        return self.common_names + [self.values["pair_names"][p.name] for p in schema.COMMANDS[command].params]

    def signature_key(self, seed):
        """K followed by the seed's decimal text, or by the substitute when seed is None."""
        return self.values["signature_key"] + (self.values["seed_substitute"] if seed is None else str(seed))

    def signature(self, params_text, seed):
        return crypto.md5_hex(crypto.ascii_lower(params_text) + self.signature_key(seed) + self.values["signature_suffix"],
                              self.case)

    def identification_prefix(self):
        h = self.values["identification_header"]
        return h["prefix"] + str(APP_VERSION) + h["separator"]


def all_params(command):
    return schema.COMMON_PARAMS + schema.COMMANDS[command].params


# --- The body of a game POST ---------------------------------------------------------------

def format_value(lit, param, value):
    if param.kind == "text":
        return crypto.url_encode(value or "", lit.case)
    return str(int(value))


def make_body(lit, command, values, seed):
    """The body a correct client sends: values by parameter name (common ones included)."""
    pairs = [(name, format_value(lit, param, values.get(param.name, "" if param.kind == "text" else 0)))
             for name, param in zip(lit.pair_names(command), all_params(command))]
    text = lit.separator.join(name + "=" + value for name, value in pairs)
    return text + lit["signature_literal"] + lit.signature(text, seed)


def read_number(text, param):
    if not NUMBER.match(text):
        raise Violation("%s: %r is not a canonical decimal" % (param.name, text))
    value = int(text)
    low, high = schema.KIND_RANGES[param.kind]
    if not low <= value <= high:
        raise Violation("%s: %d is outside %s" % (param.name, value, param.kind))
    low, high = schema.limits_of(param)
    if not low <= value <= high:
        raise Violation("%s: %d is outside %d to %d" % (param.name, value, low, high))
    return value


def read_text(text, param, case):
    digits = "0123456789abcdef" if case == "lower" else "0123456789ABCDEF"
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "+":
            out.append(0x20)
            i += 1
        elif c == "%":
            pair = text[i + 1:i + 3]
            if len(pair) != 2 or any(d not in digits for d in pair):
                raise Violation("%s: %r is not an escape in the %s hex case" % (param.name, text[i:i + 3], case))
            byte = int(pair, 16)
            if byte in crypto.UNRESERVED or byte == 0x20:
                raise Violation("%s: %%%s escapes a byte that is sent as it is" % (param.name, pair))
            out.append(byte)
            i += 3
        elif ord(c) in crypto.UNRESERVED:
            out.append(ord(c))
            i += 1
        else:
            raise Violation("%s: %r is sent unescaped" % (param.name, c))
    try:
        value = out.decode("utf-8")
    except UnicodeDecodeError:
        raise Violation("%s: the escapes are not UTF-8" % param.name)
    if param.limit == schema.REQUIRED and value == "":
        raise Violation("%s: a required text is empty" % param.name)
    return value


def parse_body(lit, command, body, seed):
    """The values of a game POST's body, or a Violation saying what is wrong."""
    try:
        text = body.decode("ascii")
    except UnicodeDecodeError:
        raise Violation("the body is not ASCII")
    pieces = text.split(lit.separator)
    names = [piece.split("=", 1)[0] for piece in pieces]
    expected = lit.pair_names(command) + [lit.signature_name]
    if names != expected or any("=" not in piece for piece in pieces):
        raise Violation("pairs %s where %s were expected" % (names, expected))
    values = {}
    for piece, param in zip(pieces, all_params(command)):
        raw = piece.split("=", 1)[1]
        values[param.name] = read_text(raw, param, lit.case) if param.kind == "text" else read_number(raw, param)
    signed = lit.separator.join(pieces[:-1])
    signature = pieces[-1].split("=", 1)[1]
    wanted = lit.signature(signed, seed)
    if signature != wanted:
        raise Violation("signature %r where %r was expected (key %s)" % (
            signature, wanted, "with the substitute" if seed is None else "with seed %d" % seed))
    return values


# --- Values of replies ---------------------------------------------------------------------

def int_forms(value, signed_only=False):
    """The wire forms that carry an integer so that the client reads it back exactly."""
    forms = []
    if 0 <= value <= 127:
        forms.append("fixint")
    if -32 <= value <= -1:
        forms.append("negfixint")
    for form in mp.SIGNED_FORMS[:3]:
        low, high = mp._INT_FORMS[form][2]
        if low <= value <= high:
            forms.append(form)
    if not signed_only:
        for form in mp.UNSIGNED_FORMS[:3]:
            low, high = mp._INT_FORMS[form][2]
            if low <= value <= high:
                forms.append(form)
        if abs(value) <= 2 ** 53:
            forms.append("float64")
        if value == 0:
            forms.append("nil")
    # Beyond the 32-bit forms only the 64-bit ones carry it.
    if not -0x80000000 <= value <= 0xffffffff:
        if value <= 0x7fffffffffffffff:
            forms.append("int64")
        if value >= 0 and not signed_only:
            forms.append("uint64")
    return forms


def wire_int(rng, value, signed_only=False):
    form = rng.choice(int_forms(value, signed_only))
    return mp.Wire(form, float(value) if form == "float64" else value)


def from_json(rng, value):
    """A scenario value as the codec packs it (random integer forms)."""
    if value is None or isinstance(value, bool):
        return value
    if isinstance(value, int):
        return wire_int(rng, value)
    if isinstance(value, float):
        return mp.F64(value)
    if isinstance(value, str):
        return value.encode("utf-8")
    if isinstance(value, list):
        return [from_json(rng, item) for item in value]
    if isinstance(value, dict):
        if "form" in value:
            return mp.Wire(value["form"], value.get("value"))
        if "raw_hex" in value:
            return bytes.fromhex(value["raw_hex"])
        if "map" in value:
            return mp.Pairs([(from_json(rng, k), from_json(rng, v)) for k, v in value["map"]])
    raise ValueError("not a scenario value: %r" % (value,))


def record_to_wire(rng, record, code_form=None):
    code = record[0]
    if isinstance(code, int) and not isinstance(code, bool):
        code = mp.Wire(code_form, code) if code_form else wire_int(rng, code, signed_only=True)
    else:
        code = from_json(rng, code)
    return [code] + [from_json(rng, field) for field in record[1:]]


def plain_int(value):
    if isinstance(value, dict):
        value = value.get("value")
    return int(value or 0)


def header_values(lit, header):
    result = header.get("result")
    if result is None:
        position = header.get("position")
        result = lit["success_number"] if position is None else lit["result_numbers"][position]
    return [result, header.get("user_id", 0), header.get("value2", 0), header.get("seed", 0), header.get("value4", 0)]


def fault_of(entry):
    fault = entry.get("fault")
    if isinstance(fault, dict):
        return fault.get("kind"), float(fault.get("seconds", 0))
    return fault, 0.0


REPLY_FAULTS = {None, "no_answer", "http_500", "empty_200", "stall", "truncated_zlib", "wrong_mask", "non_array",
                "class_code_cc05", "code_99", "short_record", "array32_huge", "deep_nesting"}
# Replies whose header the client's store takes (it decodes the whole array before the records).
# What a bundle set's list and its files may do in place of their plain answer.
BUNDLE_EARLY_FAULTS = {None, "http_404", "no_answer", "http_500", "empty_200", "stall"}
BUNDLE_LIST_FAULTS = BUNDLE_EARLY_FAULTS | {"not_json"}
BUNDLE_FILE_FAULTS = BUNDLE_EARLY_FAULTS | {"truncated"}
HEADER_DELIVERED = {None, "stall", "class_code_cc05", "code_99", "short_record"}


def layout_faults(reply):
    """How the reply's records break their layouts, unless it means to."""
    if fault_of(reply)[0] is not None or reply.get("off_schema"):
        return []
    return [fault for record in reply.get("records", []) for fault in record_schema.check_record(record)]


def reply_body(lit, rng, reply):
    """The masked, compressed body of a reply (for faults that answer 200 with one). Raises
    Violation for records that break their layout (layout_faults)."""
    faults = layout_faults(reply)
    if faults:
        raise Violation("the reply's records break their layout: " + "; ".join(faults))
    fault, _ = fault_of(reply)
    header = [from_json(rng, value) for value in header_values(lit, reply.get("header", {}))]
    records = [list(record) for record in reply.get("records", [])]
    if fault == "short_record":
        if records:
            records[0] = records[0][:1]
        else:
            records.append([3])
    if fault == "code_99":
        records.append([99, 1, 2])
    code_form = "uint8" if fault == "class_code_cc05" else None
    elements = [header] + [record_to_wire(rng, record, code_form) for record in records]
    if fault == "non_array":
        packed = mp.pack(mp.Pairs(list(enumerate(elements))))
    elif fault in ("array32_huge", "deep_nesting"):
        out = bytearray()
        mp.array_header(len(elements) + 1, out)
        for element in elements:
            mp.pack_into(element, out)
        out += b"\xdd\xff\xff\xff\xff" if fault == "array32_huge" else b"\x91" * (DEEP_NESTING - 1) + b"\x90"
        packed = bytes(out)
    else:
        packed = mp.pack(elements)
    compressed = zlib.compress(packed)
    if fault == "truncated_zlib":
        compressed = compressed[:len(compressed) // 2]
    mask = lit["reply_mask"] ^ (0xff if fault == "wrong_mask" else 0)
    return bytes(b ^ mask for b in compressed)


def settings_document(lit, rng, rows, fault=None):
    """The settings table, packed, compressed and enciphered under the data key."""
    if fault == "garbage_ciphertext":
        return bytes(rng.randrange(256) for _ in range(64))
    compressed = zlib.compress(mp.pack([[from_json(rng, value) for value in row] for row in rows]))
    if fault == "zlib_error":
        compressed = compressed[:len(compressed) // 2]
    return crypto.triple_des_encrypt(lit["data_key"], compressed)


def master_table_file(lit, rng, table):
    """A master table file: its rows packed, compressed and enciphered under the data key."""
    fault, _ = fault_of(table)
    compressed = zlib.compress(mp.pack([[from_json(rng, value) for value in row] for row in table.get("rows", [])]))
    if fault == "truncated_zlib":
        compressed = compressed[:len(compressed) // 2]
    return crypto.triple_des_encrypt(table.get("key_text", lit["data_key"]), compressed)


def master_folder(lit, master):
    """Where the master data of the scenario are: data path, key name, version, separators."""
    separator = lit["data_separator"]
    return lit["data_path"] + lit["net_settings_keys"][master.get("key", 0)] + separator + str(master.get("version")) + separator


# The settings keys that govern the bundle sets.
BUNDLE_SET_KEYS = (2, 3, 5, 7)


def bundle_set_folder(lit, bundle_set):
    """Where a bundle set of the scenario is: data path, key name, version, set folder."""
    separator = lit["data_separator"]
    return (lit["data_path"] + lit["net_settings_keys"][bundle_set["key"]] + separator + str(bundle_set["version"]) +
            separator + lit["bundle_set_folder"])


def bundle_file_bytes(entry):
    if "base64" in entry:
        return base64.b64decode(entry["base64"])
    if "path" in entry:
        with open(entry["path"], "rb") as f:
            return f.read()
    return entry.get("text", "").encode("utf-8")


def bundle_list_entries(bundle_set):
    """(name, size, digest, entry) of each file of the set as its list gives them."""
    for name, entry in bundle_set.get("files", {}).items():
        data = bundle_file_bytes(entry)
        digest = entry.get("digest", hashlib.md5(data).hexdigest())
        if entry.get("digest_case") == "upper":
            digest = digest.upper()
        yield name, entry.get("size", len(data)), digest, entry


def bundle_list_text(lit, bundle_set):
    members = {}
    for name, size, digest, entry in bundle_list_entries(bundle_set):
        members[name] = {lit["bundle_size_member"]: str(size) if entry.get("size_form") == "string" else size,
                         lit["bundle_digest_member"]: digest}
    return json.dumps(members)


def settings_field(row, key):
    """NetSettingsRecord.GetField of a settings row given as 15 values."""
    index = {0: 6, 1: 7, 2: 8, 3: 9, 4: 10, 5: 11, 6: 1, 7: 12, 8: 13, 9: 14}.get(key)
    return 0 if index is None else plain_int(row[index])


# --- Files the client keeps -----------------------------------------------------------------

def smallest_form(value, kind):
    if kind == "uint32":
        for form, high in (("fixint", 0x7f), ("uint8", 0xff), ("uint16", 0xffff), ("uint32", 0xffffffff)):
            if value <= high:
                return form
    else:
        if 0 <= value <= 0x7f:
            return "fixint"
        if -32 <= value <= -1:
            return "negfixint"
        for form in mp.SIGNED_FORMS:
            low, high = mp._INT_FORMS[form][2]
            if low <= value <= high:
                return form
    raise ValueError(value)


_KIND_TYPES = {"uint32": mp.U32, "int32": mp.I32, "int16": mp.I16}


def read_array_value(value, param, where):
    if param.kind == "text":
        if value is None:
            return None
        if not isinstance(value, bytes):
            raise Violation("%s %s: %r is not a raw" % (where, param.name, value))
        try:
            return value.decode("utf-8")
        except UnicodeDecodeError:
            raise Violation("%s %s: the raw is not UTF-8" % (where, param.name))
    if not isinstance(value, mp._Int):
        raise Violation("%s %s: %r is not an integer" % (where, param.name, value))
    low, high = schema.KIND_RANGES[param.kind]
    if not low <= value <= high:
        raise Violation("%s %s: %d is outside %s" % (where, param.name, value, param.kind))
    if value.form != smallest_form(int(value), param.kind):
        raise Violation("%s %s: %d written as %s, not as the %s writer does" % (
            where, param.name, value, value.form, param.kind))
    return int(value)


def decode_queue_file(lit, data):
    """[(command, {parameter: value})] of a saved request queue, or a Violation."""
    try:
        plain = crypto.des_decrypt(lit["queue_key"].encode("utf-8"), data)
        items = mp.unpack_exact(plain)
    except (ValueError, mp.FormatError) as error:
        raise Violation("the saved queue does not decode: %s" % error)
    if not isinstance(items, list) or len(items) % 2:
        raise Violation("the saved queue is not an array of command and array pairs")
    requests = []
    for i in range(0, len(items), 2):
        command = items[i]
        if not isinstance(command, mp._Int) or command.form != smallest_form(int(command), "int32"):
            raise Violation("saved entry %d: command %r is not an int32" % (i // 2, command))
        if not 0 <= command < len(schema.COMMANDS):
            raise Violation("saved entry %d: no command %d" % (i // 2, command))
        if schema.COMMANDS[command].route:
            raise Violation("saved entry %d: command %d is a foreground command" % (i // 2, command))
        form = items[i + 1]
        params = all_params(command)
        if not isinstance(form, list) or len(form) != len(params):
            raise Violation("saved entry %d: command %d's array form is not %d values" % (i // 2, command, len(params)))
        where = "saved entry %d" % (i // 2)
        requests.append((int(command), {p.name: read_array_value(v, p, where) for v, p in zip(form, params)}))
    return requests


def encode_queue_file(lit, requests):
    items = []
    for command, values in requests:
        items.append(mp.I32(command))
        form = []
        for param in all_params(command):
            value = values.get(param.name)
            if param.kind == "text":
                form.append(None if value is None else value.encode("utf-8"))
            else:
                form.append(_KIND_TYPES[param.kind](value or 0))
        items.append(form)
    return crypto.des_encrypt(lit["queue_key"].encode("utf-8"), mp.pack(items))


SETTINGS_TEXT_INDEXES = (2, 3, 4, 5)


def decode_settings_cache(data):
    """The 15 values of the settings cache file, or a Violation."""
    try:
        inflater = zlib.decompressobj()
        plain = inflater.decompress(data)
        if not inflater.eof or inflater.unused_data:
            raise ValueError("not one whole zlib stream")
        values = mp.unpack_exact(plain)
    except (ValueError, zlib.error, mp.FormatError) as error:
        raise Violation("the settings cache does not decode: %s" % error)
    if not isinstance(values, list) or len(values) != 15:
        raise Violation("the settings cache is not an array of 15 values")
    text = schema.Param("text", "text", None)
    number = schema.Param("number", "int32", None)
    return [read_array_value(v, text if i in SETTINGS_TEXT_INDEXES else number, "settings cache")
            for i, v in enumerate(values)]


# --- The server ------------------------------------------------------------------------------

class ProtocolState:
    def __init__(self, literals):
        self.lit = literals
        self.lock = threading.Lock()
        self.violations = []
        self.fetched = 0
        self.requests = []
        self.traffic = []
        self.in_flight = 0
        self.seed = None
        self.served_users = set()
        self.clock = None
        # Where each violation is written as it happens, a JSON line each (None: nowhere).
        self.violation_log = None
        self.set_scenario({})

    def set_scenario(self, scenario):
        self.scenario = scenario
        self.rng = random.Random(scenario.get("seed", 1))
        self.replies = list(scenario.get("replies", []))

    def now(self):
        return time.time() if self.clock is None else self.clock

    def note_get(self, kind, name):
        with self.lock:
            self.traffic.append({"get": kind, "name": name})

    def violate(self, request, command, what):
        with self.lock:
            violation = {"request": request, "command": command, "what": what}
            self.violations.append(violation)
            if self.violation_log is not None:
                with open(self.violation_log, "a", encoding="utf-8") as log:
                    log.write(json.dumps(violation) + "\n")

    def fetch_violations(self):
        with self.lock:
            self.fetched = len(self.violations)
            return list(self.violations)

    def exit_status(self):
        with self.lock:
            return 1 if len(self.violations) > self.fetched else 0

    def reply_for(self, command, values):
        """The reply to a checked request of the command with these values."""
        return self.next_reply(command)

    def next_reply(self, command):
        with self.lock:
            for i, reply in enumerate(self.replies):
                if reply.get("command", command) == command:
                    return self.replies.pop(i)
            defaults = self.scenario.get("default_replies", {})
            return defaults.get(str(command), self.scenario.get("default_reply", {}))

    def expected_common(self):
        rows = self.scenario.get("settings", {}).get("rows", [])
        row = next((r for r in rows if plain_int(r[0]) == APP_VERSION), None)
        expected = {"reserved_head": 0, "reserved_tail": 0,
                    "client_version": self.scenario.get("client_version", CLIENT_VERSION)}
        for key in range(8):
            expected["setting_%d" % key] = 0 if row is None else settings_field(row, key) & 0xffffffff
        return expected

    def check_common(self, values):
        for name, wanted in self.expected_common().items():
            if values[name] != wanted:
                raise Violation("%s is %r where %r was served" % (name, values[name], wanted))
        users = {0} | self.served_users | set(self.scenario.get("users", []))
        if values["user_id"] not in users:
            raise Violation("user_id %d was never served" % values["user_id"])


class Handler(base.RecordingHandler):
    def handle_any(self):
        body = self.read_body()
        self.record(body)
        state = self.server.state
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith(CONTROL):
            return self.control(url.path[len(CONTROL):], body)
        command = state.lit.command_of_path.get(self.path)
        if self.command == "POST" and command is not None:
            return self.game_post(command, body)
        if self.command == "GET" and url.path == state.lit.settings_url.path:
            return self.settings_get(url)
        files = state.scenario.get("files", {})
        if self.command == "GET" and self.path in files:
            state.note_get("file", self.path)
            return self.file_get(files[self.path])
        if self.command == "GET" and url.path.startswith(state.lit["data_path"]):
            if self.names_bundle_set_key(url.path):
                return self.bundle_get(url)
            return self.master_get(url.path)
        self.refuse(None, "no such route: %s %s" % (self.command, self.path), 404)

    do_GET = handle_any
    do_POST = handle_any
    do_HEAD = handle_any
    do_PUT = handle_any

    def refuse(self, command, what, status=400):
        self.server.state.violate("%s %s" % (self.command, self.path), command, what)
        self.send_bytes(status, what.encode("utf-8"), [("Content-Type", "text/plain; charset=utf-8")])

    def send_json(self, value, status=200):
        self.send_bytes(status, json.dumps(value).encode("utf-8"), [("Content-Type", "application/json")])

    # Control -----------------------------------------------------------------------------

    def control(self, op, body):
        state = self.server.state
        try:
            arguments = json.loads(body.decode("utf-8")) if body else {}
        except ValueError:
            return self.refuse(None, "control %s: the body is not JSON" % op)
        if op == "scenario":
            with state.lock:
                state.set_scenario(arguments)
            return self.send_json({})
        if op == "clock":
            state.clock = arguments.get("now")
            return self.send_json({})
        if op == "clear_store":
            state.seed = None
            return self.send_json({})
        if op == "log":
            with state.lock:
                return self.send_json({"requests": list(state.requests)})
        if op == "traffic":
            with state.lock:
                return self.send_json({"traffic": list(state.traffic)})
        if op == "violations":
            return self.send_json({"violations": state.fetch_violations()})
        if op == "master_paths":
            master = state.scenario.get("master_data", {})
            return self.send_json({"paths": [master_folder(state.lit, master) + crypto.hash_name(t["name"])
                                             for t in master.get("tables", [])]})
        if op == "bundle_paths":
            sets = []
            for bundle_set in state.scenario.get("bundle_sets", []):
                folder = bundle_set_folder(state.lit, bundle_set)
                sizes = {name: size for name, size, _d, _e in bundle_list_entries(bundle_set)}
                sets.append({"key": bundle_set["key"], "list": folder + state.lit["bundle_list_name"],
                             "files": {name: folder + state.lit["data_separator"] + name for name in sizes},
                             "sizes": sizes, "total": sum(sizes.values())})
            return self.send_json({"sets": sets})
        if op == "commands":
            return self.send_json({"commands": [command_table_entry(c) for c in schema.COMMANDS]})
        if op == "shutdown":
            self.send_json({})
            self.wfile.flush()
            base.end(state.exit_status())
        try:
            if op == "decode_queue":
                requests = decode_queue_file(state.lit, base64.b64decode(arguments["base64"]))
                return self.send_json({"requests": [{"command": c, "values": v} for c, v in requests]})
            if op == "encode_queue":
                data = encode_queue_file(state.lit, [(r["command"], r.get("values", {})) for r in arguments["requests"]])
                return self.send_json({"base64": base64.b64encode(data).decode("ascii")})
            if op == "decode_settings_cache":
                return self.send_json({"values": decode_settings_cache(base64.b64decode(arguments["base64"]))})
        except Violation as violation:
            return self.refuse(None, str(violation))
        self.refuse(None, "no such control: %s" % op, 404)

    # Game POSTs --------------------------------------------------------------------------

    def game_post(self, command, body):
        state = self.server.state
        with state.lock:
            state.in_flight += 1
            overlapping = state.in_flight > 1
            seed = None if command in schema.SUBSTITUTE_SIGNED else state.seed
        self.flying = True
        try:
            values = self.check_post(command, body, seed)
            if overlapping:
                raise Violation("a second game POST while one is in flight")
        except Violation as violation:
            return self.refuse(command, str(violation))
        try:
            with state.lock:
                state.requests.append({"command": command, "name": schema.COMMANDS[command].name, "values": values})
                state.traffic.append(state.requests[-1])
            self.answer(command, state.reply_for(command, values))
        finally:
            self.land()

    def land(self):
        """The POST is no longer in flight: before its answer goes, since a client may send its
        next request as soon as it has read one."""
        if getattr(self, "flying", False):
            self.flying = False
            with self.server.state.lock:
                self.server.state.in_flight -= 1

    def send_bytes(self, status, body, headers=()):
        self.land()
        super().send_bytes(status, body, headers)

    def check_post(self, command, body, seed):
        lit = self.server.state.lit
        header = lit["identification_header"]
        values = self.headers.get_all(header["name"]) or []
        if len(values) != 1:
            raise Violation("%d identification headers" % len(values))
        value = values[0]
        prefix, suffix = lit.identification_prefix(), header["suffix"]
        if not (value.startswith(prefix) and value.endswith(suffix) and len(value) > len(prefix) + len(suffix)):
            raise Violation("identification header %r" % value)
        values = parse_body(lit, command, body, seed)
        self.server.state.check_common(values)
        return values

    def answer(self, command, reply):
        state = self.server.state
        fault, seconds = fault_of(reply)
        if fault not in REPLY_FAULTS:
            return self.refuse(command, "the scenario names no fault %r" % fault, 500)
        if fault == "stall" and not self.stall(seconds):
            return
        if fault == "no_answer":
            self.close_connection = True
            return
        if fault == "http_500":
            return self.send_bytes(500, b"server error")
        if fault == "empty_200":
            return self.send_bytes(200, b"")
        faults = layout_faults(reply)
        if faults:
            return self.refuse(command, "the reply's records break their layout: " + "; ".join(faults), 500)
        with state.lock:
            body = reply_body(state.lit, state.rng, reply)
            # Taken as served before the bytes go: a client may send its next request as soon
            # as it has read them, before this thread would run again.
            if fault in HEADER_DELIVERED:
                header = header_values(state.lit, reply.get("header", {}))
                state.seed = plain_int(header[3])
                state.served_users.add(plain_int(header[1]))
        self.send_bytes(200, body, [("Content-Type", "application/octet-stream")])

    def stall(self, seconds):
        """Holds the request; False when the client went away meanwhile."""
        deadline = time.monotonic() + min(seconds, MAX_STALL_SECONDS)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return True
            readable, _, _ = select.select([self.connection], [], [], min(left, 0.1))
            if readable:
                try:
                    if self.connection.recv(1, socket.MSG_PEEK) == b"":
                        self.close_connection = True
                        return False
                except OSError:
                    self.close_connection = True
                    return False
                time.sleep(min(left, 0.05))

    # Settings and files ------------------------------------------------------------------

    def settings_get(self, url):
        state = self.server.state
        lit = state.lit
        query = lit["settings_query"]
        full = lit.settings_url.path + query
        stamp = self.path[len(full):]
        if not self.path.startswith(full) or not NUMBER.match(stamp):
            return self.refuse(None, "settings address %r without the query and a time" % self.path)
        expected = int(state.now()) - CLIENT_CLOCK_OFFSET
        if abs(int(stamp) - expected) > SETTINGS_TIME_TOLERANCE:
            return self.refuse(None, "settings time %s where %d was expected" % (stamp, expected))
        if self.headers.get("Host") != lit.settings_url.netloc:
            return self.refuse(None, "settings host %r" % self.headers.get("Host"))
        if self.headers.get(lit["identification_header"]["name"]) is not None:
            return self.refuse(None, "the settings download carries the identification header")
        settings = state.scenario.get("settings")
        if settings is None:
            return self.refuse(None, "a settings download the scenario has no settings for", 404)
        state.note_get("settings", lit.settings_url.path)
        fault, seconds = fault_of(settings)
        if self.early_fault(fault, seconds):
            return
        with state.lock:
            body = settings_document(lit, state.rng, settings.get("rows", []), fault)
        self.send_bytes(200, body, [("Content-Type", "application/octet-stream")])

    def file_get(self, entry):
        fault, seconds = fault_of(entry)
        if self.early_fault(fault, seconds):
            return
        data = base64.b64decode(entry["base64"]) if "base64" in entry else entry.get("text", "").encode("utf-8")
        if fault == "garbage_ciphertext":
            data = bytes(self.server.state.rng.randrange(256) for _ in range(64))
        self.send_bytes(200, data, [("Content-Type", "application/octet-stream")])

    def master_get(self, path):
        state = self.server.state
        lit = state.lit
        master = state.scenario.get("master_data")
        if master is None:
            return self.refuse(None, "a master data GET the scenario has no master data for: %s" % path, 404)
        folder = master_folder(lit, master)
        if not path.startswith(folder):
            return self.refuse(None, "master data GET %s outside %s" % (path, folder), 404)
        tables = {crypto.hash_name(t["name"]): t for t in master.get("tables", [])}
        table = tables.get(path[len(folder):])
        if table is None:
            return self.refuse(None, "master data GET %s names no table" % path, 404)
        state.note_get("master", table["name"])
        fault, seconds = fault_of(table)
        if fault == "http_404":
            return self.send_bytes(404, b"not found")
        if self.early_fault(fault, seconds):
            return
        # Each file from a generator of its own: the same bytes whatever order the GETs come in.
        rng = random.Random("%s/%s" % (state.scenario.get("seed", 1), table["name"]))
        body = master_table_file(lit, rng, table)
        self.send_bytes(200, body, [("Content-Type", "application/octet-stream")])

    def names_bundle_set_key(self, path):
        lit = self.server.state.lit
        key = path[len(lit["data_path"]):].split(lit["data_separator"], 1)[0]
        return key in [lit["net_settings_keys"][k] for k in BUNDLE_SET_KEYS]

    def bundle_get(self, url):
        state = self.server.state
        lit = state.lit
        path = url.path
        sets = state.scenario.get("bundle_sets")
        if not sets:
            return self.refuse(None, "a bundle set GET the scenario has no bundle sets for: %s" % path, 404)
        if url.query:
            return self.refuse(None, "bundle set GET %s with a query" % self.path, 404)
        separator = lit["data_separator"]
        folders = []
        for bundle_set in sets:
            folder = bundle_set_folder(lit, bundle_set)
            folders.append(folder)
            if path == folder + lit["bundle_list_name"]:
                state.note_get("bundle_list", str(bundle_set.get("key")))
                return self.bundle_list_get(bundle_set)
            if path.startswith(folder + separator):
                name = urllib.parse.unquote(path[len(folder) + len(separator):])
                entry = bundle_set.get("files", {}).get(name)
                if entry is None:
                    return self.refuse(None, "bundle set GET %s names no file of the set" % path, 404)
                state.note_get("bundle_file", "%s/%s" % (bundle_set.get("key"), name))
                return self.bundle_file_get(entry)
        return self.refuse(None, "bundle set GET %s is no list or file of %s" % (path, ", ".join(folders)), 404)

    def bundle_list_get(self, bundle_set):
        state = self.server.state
        fault, seconds = fault_of(bundle_set.get("list", {}))
        if fault not in BUNDLE_LIST_FAULTS:
            return self.refuse(None, "the scenario names no list fault %r" % fault, 500)
        if fault == "http_404":
            return self.send_bytes(404, b"not found")
        if self.early_fault(fault, seconds):
            return
        body = b"this is no file list" if fault == "not_json" else bundle_list_text(state.lit, bundle_set).encode("utf-8")
        self.send_bytes(200, body, [("Content-Type", "application/json")])

    def bundle_file_get(self, entry):
        fault, seconds = fault_of(entry)
        if fault not in BUNDLE_FILE_FAULTS:
            return self.refuse(None, "the scenario names no file fault %r" % fault, 500)
        if fault == "http_404":
            return self.send_bytes(404, b"not found")
        if self.early_fault(fault, seconds):
            return
        data = bundle_file_bytes(entry)
        if fault == "truncated":
            data = data[:len(data) // 2]
        self.send_bytes(200, data, [("Content-Type", "application/octet-stream")])

    def early_fault(self, fault, seconds):
        """Answers the faults that need no body; True when the request is done."""
        if fault == "stall" and not self.stall(seconds):
            return True
        if fault == "no_answer":
            self.close_connection = True
            return True
        if fault == "http_500":
            self.send_bytes(500, b"server error")
            return True
        if fault == "empty_200":
            self.send_bytes(200, b"")
            return True
        return False


def command_table_entry(command):
    """One command of the table as the commands control gives it."""
    params = []
    for param in command.params:
        low, high = (None, None) if param.kind == "text" else schema.limits_of(param)
        params.append({"name": param.name, "kind": param.kind, "min": low, "max": high,
                       "required": param.limit == schema.REQUIRED})
    return {"number": command.number, "name": command.name, "route": command.route, "params": params}


def make_protocol_server(log_path, literals=None):
    server = base.make_server(Handler, log_path)
    server.state = ProtocolState(literals or Literals())
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--settings-address", help="the settings address the client is given, in place of the literal one")
    parser.add_argument("--violations", metavar="FILE",
                        help="each violation is also written to FILE as it happens, a JSON line each")
    parser.add_argument("--clock", type=int, metavar="UNIX", help="the clock fixed at these Unix seconds")
    parser.add_argument("--play", metavar="BUNDLES",
                        help="serves the play scenario (play_scenario.py), its bundle sets read from the data "
                             "builder's Bundles folder BUNDLES; the settings address is the server's own")
    parser.add_argument("--account", metavar="FILE",
                        help="with --play: the player's account (name, tutorial stage), read at the start "
                             "and written as it changes, so that a kept data folder plays a returning player")
    args = parser.parse_args()
    if args.play:
        import play_scenario
        server = play_scenario.make_play_server(args.log, args.play, args.account, args.clock)
    else:
        server = make_protocol_server(args.log, Literals(settings_address=args.settings_address))
    if args.violations:
        open(args.violations, "w").close()
        server.state.violation_log = args.violations
    if args.clock is not None:
        server.state.clock = args.clock
    base.serve(server, server.state.exit_status)


if __name__ == "__main__":
    main()
