"""A reader of web-file containers ("DurozWeb" and "DurozRaw") written from the format alone,
apart from both the engine and the fixture generator, so that tests can check what either one
wrote: the header fields, the data area (LZMA-decoded when compressed), the directory and the
packed files.

    /usr/bin/python3 webfile_read.py FILE ...   prints each file's header and directory as JSON
"""

import json
import lzma
import struct
import sys


class Short(Exception):
    pass


class Cursor:
    def __init__(self, data, order):
        self.data, self.pos, self.order = data, 0, order

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.pos + size > len(self.data):
            raise Short()
        value = struct.unpack_from(self.order + fmt, self.data, self.pos)
        self.pos += size
        return value if len(value) > 1 else value[0]

    def cstring(self):
        end = self.data.find(b"\0", self.pos)
        end = len(self.data) if end < 0 else end
        text = self.data[self.pos:end].decode("utf-8")
        self.pos = end + 1
        return text


def parse_web_header(blob):
    """-> (result 0/1/2, fields) for the whole file: 0 read, 1 too short, 2 not a container."""
    c = Cursor(blob, ">")
    try:
        signature = c.cstring()
        if c.pos > len(blob):
            raise Short()
        if signature not in ("DurozWeb", "DurozRaw"):
            return 2, None
        version = c.take("I")
        player, engine = c.cstring(), c.cstring()
        if c.pos > len(blob):
            raise Short()
        _ignored, header_size = c.take("II")
        if header_size > len(blob):
            return 1, None
        level_count, n = c.take("II")
        if level_count > n:
            return 2, None
        if c.pos + 8 * n > len(blob):
            raise Short()
        levels = [list(c.take("II")) for _ in range(n)]
        complete = c.take("I") if version >= 2 else 0
        directory_size = c.take("I") if version >= 3 else None
    except Short:
        return 1, None
    return 0, {"signature": signature, "format_version": version, "player_version": player,
               "engine_version": engine, "header_size": header_size, "level_count": level_count,
               "levels": levels, "complete_file_size": complete, "directory_size": directory_size}


def lzma_decode(payload):
    """-> (decoded bytes, the size the stream's header gives)."""
    props, dict_size = payload[0], struct.unpack_from("<I", payload, 1)[0]
    size = struct.unpack_from("<I", payload, 5)[0]
    lc, rest = props % 9, props // 9
    flt = {"id": lzma.FILTER_LZMA1, "dict_size": dict_size, "lc": lc, "lp": rest % 5, "pb": rest // 5}
    out = lzma.LZMADecompressor(format=lzma.FORMAT_RAW, filters=[flt]).decompress(bytes(payload[13:]))
    return out, size


def read_directory(data):
    """-> (entries [{"name", "offset", "size"}], the directory's length) of a data area."""
    c = Cursor(data, ">")
    entries = [{"name": c.cstring(), "offset": c.take("I"), "size": c.take("I")} for _ in range(c.take("I"))]
    return entries, c.pos


def read_container(blob):
    """-> (header fields, data area, entries); ValueError naming the fault for a file that is no
    whole container or whose directory points outside its data."""
    result, fields = parse_web_header(blob)
    if result != 0:
        raise ValueError("no container header" if result == 2 else "the header is cut short")
    payload = blob[fields["header_size"]:]
    if fields["signature"] == "DurozWeb":
        data, size = lzma_decode(payload)
        if size != len(data):
            raise ValueError("the LZMA stream gives %d bytes, not the %d it names" % (len(data), size))
    else:
        data = payload
        if fields["format_version"] >= 2 and fields["complete_file_size"] != len(blob):
            raise ValueError("the file has %d bytes, its header says %d" % (len(blob), fields["complete_file_size"]))
    try:
        entries, length = read_directory(data)
    except (Short, UnicodeDecodeError):
        raise ValueError("the directory is cut short")
    if fields["directory_size"] is not None and fields["directory_size"] != length:
        raise ValueError("the directory has %d bytes, its header says %d" % (length, fields["directory_size"]))
    for entry in entries:
        if entry["offset"] < length or entry["offset"] + entry["size"] > len(data):
            raise ValueError("%s lies outside the data (%d + %d of %d)" % (entry["name"], entry["offset"], entry["size"], len(data)))
    return fields, data, entries


def main(paths):
    status = 0
    for path in paths:
        with open(path, "rb") as f:
            blob = f.read()
        try:
            fields, _data, entries = read_container(blob)
        except ValueError as error:
            print("%s: %s" % (path, error))
            status = 1
            continue
        print(json.dumps({"file": path, "header": fields, "entries": entries}, sort_keys=True))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
