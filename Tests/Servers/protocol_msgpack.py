"""MessagePack in its older raw-string form, as the game protocol carries it.

Written from the format's description, independently of the client's codec. Numbers carry
their type: I32, U32, I64, U64 (and I8, U8, I16, U16 for packing) follow the client's writers,
which pick the smallest form within the signed or the unsigned family; Wire(form, value)
writes exactly the form named. Decoded integers and floats come back as these types with the
form they arrived in (`.form`); raws come back as bytes, arrays as lists, maps as dicts (a key
that occurs twice keeps the later value).
"""

import struct


class FormatError(ValueError):
    """The bytes are not one well-formed item."""


MAX_DEPTH = 100


class _Int(int):
    form = None
    family = None

    def __repr__(self):
        return "%s(%d)" % (type(self).__name__, int(self))


def _number_type(name, base, family=None):
    return type(name, (base,), {"family": family})


I8 = _number_type("I8", _Int, "signed")
I16 = _number_type("I16", _Int, "signed")
I32 = _number_type("I32", _Int, "signed")
I64 = _number_type("I64", _Int, "signed")
U8 = _number_type("U8", _Int, "unsigned")
U16 = _number_type("U16", _Int, "unsigned")
U32 = _number_type("U32", _Int, "unsigned")
U64 = _number_type("U64", _Int, "unsigned")


class _Float(float):
    form = None

    def __repr__(self):
        return "%s(%r)" % (type(self).__name__, float(self))


F32 = _number_type("F32", _Float)
F64 = _number_type("F64", _Float)


class Wire:
    """A value written in exactly one form: Wire("uint8", 5) -> cc 05."""

    def __init__(self, form, value=None):
        if form not in FORMS:
            raise ValueError("no such form: %s" % form)
        self.form, self.value = form, value

    def __repr__(self):
        return "Wire(%r, %r)" % (self.form, self.value)


class Pairs:
    """A map given as a list of key/value pairs, written in that order."""

    def __init__(self, pairs):
        self.pairs = list(pairs)


# form -> (first byte, struct format of the payload, (min, max) or None)
_INT_FORMS = {
    "uint8": (0xcc, ">B", (0, 0xff)),
    "uint16": (0xcd, ">H", (0, 0xffff)),
    "uint32": (0xce, ">I", (0, 0xffffffff)),
    "uint64": (0xcf, ">Q", (0, 0xffffffffffffffff)),
    "int8": (0xd0, ">b", (-0x80, 0x7f)),
    "int16": (0xd1, ">h", (-0x8000, 0x7fff)),
    "int32": (0xd2, ">i", (-0x80000000, 0x7fffffff)),
    "int64": (0xd3, ">q", (-0x8000000000000000, 0x7fffffffffffffff)),
}
FORMS = set(_INT_FORMS) | {"fixint", "negfixint", "float32", "float64", "nil"}

# Signed forms a value may take, smallest first; the same for unsigned.
SIGNED_FORMS = ["int8", "int16", "int32", "int64"]
UNSIGNED_FORMS = ["uint8", "uint16", "uint32", "uint64"]


def _pack_form(form, value, out):
    if form == "nil":
        out.append(0xc0)
    elif form == "fixint":
        if not 0 <= value <= 0x7f:
            raise ValueError("%r does not fit a positive fixint" % value)
        out.append(value)
    elif form == "negfixint":
        if not -32 <= value <= -1:
            raise ValueError("%r does not fit a negative fixint" % value)
        out.append(value & 0xff)
    elif form == "float32":
        out.append(0xca)
        out += struct.pack(">f", value)
    elif form == "float64":
        out.append(0xcb)
        out += struct.pack(">d", value)
    else:
        prefix, fmt, (low, high) = _INT_FORMS[form]
        if not low <= value <= high:
            raise ValueError("%r does not fit %s" % (value, form))
        out.append(prefix)
        out += struct.pack(fmt, value)


def _pack_integer(value, family, widest, out):
    """The client's writers: a fixint, else the smallest form of the family up to the widest."""
    if -32 <= value <= 127 and (family == "signed" or value >= 0):
        _pack_form("fixint" if value >= 0 else "negfixint", value, out)
        return
    forms = SIGNED_FORMS if family == "signed" else UNSIGNED_FORMS
    for form in forms[:forms.index(widest) + 1]:
        low, high = _INT_FORMS[form][2]
        if low <= value <= high:
            _pack_form(form, value, out)
            return
    raise ValueError("%r does not fit %s" % (value, widest))


_WIDEST = {I8: "int8", I16: "int16", I32: "int32", I64: "int64",
           U8: "uint8", U16: "uint16", U32: "uint32", U64: "uint64"}


def _header(count, fix_limit, fix_base, prefix16, prefix32, out):
    if count < fix_limit:
        out.append(fix_base | count)
    elif count < 0x10000:
        out.append(prefix16)
        out += struct.pack(">H", count)
    else:
        out.append(prefix32)
        out += struct.pack(">I", count)


def raw_header(length, out):
    _header(length, 32, 0xa0, 0xda, 0xdb, out)


def array_header(count, out):
    _header(count, 16, 0x90, 0xdc, 0xdd, out)


def map_header(count, out):
    _header(count, 16, 0x80, 0xde, 0xdf, out)


def pack_into(value, out):
    if value is None:
        out.append(0xc0)
    elif isinstance(value, bool):
        out.append(0xc3 if value else 0xc2)
    elif isinstance(value, Wire):
        _pack_form(value.form, value.value, out)
    elif isinstance(value, _Int):
        widest = _WIDEST[type(value)]
        _pack_integer(int(value), value.family, widest, out)
    elif isinstance(value, int):
        # A plain number: the smallest signed form (the settings cache's rule).
        _pack_integer(value, "signed", "int64", out) if value <= 0x7fffffffffffffff else _pack_form("uint64", value, out)
    elif isinstance(value, F32):
        _pack_form("float32", value, out)
    elif isinstance(value, float):
        _pack_form("float64", value, out)
    elif isinstance(value, str):
        data = value.encode("utf-8")
        raw_header(len(data), out)
        out += data
    elif isinstance(value, (bytes, bytearray)):
        raw_header(len(value), out)
        out += value
    elif isinstance(value, (list, tuple)):
        array_header(len(value), out)
        for item in value:
            pack_into(item, out)
    elif isinstance(value, dict):
        map_header(len(value), out)
        for key, item in value.items():
            pack_into(key, out)
            pack_into(item, out)
    elif isinstance(value, Pairs):
        map_header(len(value.pairs), out)
        for key, item in value.pairs:
            pack_into(key, out)
            pack_into(item, out)
    else:
        raise TypeError("cannot pack %r" % (value,))
    return out


def pack(value):
    return bytes(pack_into(value, bytearray()))


class _Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def left(self):
        return len(self.data) - self.pos

    def take(self, count):
        if count > self.left():
            raise FormatError("the data ends inside an item")
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def number(self, fmt):
        return struct.unpack(fmt, self.take(struct.calcsize(fmt)))[0]


def _typed(cls, value, form):
    result = cls(value)
    result.form = form
    return result


def _read(reader, depth):
    if reader.left() == 0:
        raise FormatError("no item")
    first = reader.take(1)[0]
    if first <= 0x7f:
        return _typed(I32, first, "fixint")
    if first >= 0xe0:
        return _typed(I32, first - 0x100, "negfixint")
    if 0xa0 <= first <= 0xbf:
        return _raw(reader, first & 0x1f)
    if 0x90 <= first <= 0x9f:
        return _array(reader, first & 0x0f, depth)
    if 0x80 <= first <= 0x8f:
        return _map(reader, first & 0x0f, depth)
    if first == 0xc0:
        return None
    if first == 0xc2:
        return False
    if first == 0xc3:
        return True
    if first == 0xca:
        return _typed(F32, reader.number(">f"), "float32")
    if first == 0xcb:
        return _typed(F64, reader.number(">d"), "float64")
    for form, (prefix, fmt, _) in _INT_FORMS.items():
        if first == prefix:
            cls = {"uint64": U64, "int64": I64}.get(form, U32 if form.startswith("u") else I32)
            return _typed(cls, reader.number(fmt), form)
    if first == 0xda:
        return _raw(reader, reader.number(">H"))
    if first == 0xdb:
        return _raw(reader, reader.number(">I"))
    if first == 0xdc:
        return _array(reader, reader.number(">H"), depth)
    if first == 0xdd:
        return _array(reader, reader.number(">I"), depth)
    if first == 0xde:
        return _map(reader, reader.number(">H"), depth)
    if first == 0xdf:
        return _map(reader, reader.number(">I"), depth)
    raise FormatError("0x%02x is not part of the format" % first)


def _raw(reader, length):
    if length > reader.left():
        raise FormatError("a raw of %d bytes with %d left" % (length, reader.left()))
    return bytes(reader.take(length))


def _enter(depth):
    if depth + 1 > MAX_DEPTH:
        raise FormatError("nested deeper than %d" % MAX_DEPTH)
    return depth + 1


def _array(reader, count, depth):
    if count > reader.left():
        raise FormatError("an array of %d items with %d bytes left" % (count, reader.left()))
    inner = _enter(depth)
    return [_read(reader, inner) for _ in range(count)]


def _map(reader, count, depth):
    if 2 * count > reader.left():
        raise FormatError("a map of %d entries with %d bytes left" % (count, reader.left()))
    inner = _enter(depth)
    result = {}
    for _ in range(count):
        key = _read(reader, inner)
        if isinstance(key, list):
            key = tuple(key)
        if isinstance(key, dict):
            raise FormatError("a map as a key")
        result[key] = _read(reader, inner)
    return result


def unpack(data):
    """The first item of data; bytes after it are not read."""
    return _read(_Reader(bytes(data)), 0)


def unpack_exact(data):
    """The one item data holds; bytes after it are an error."""
    reader = _Reader(bytes(data))
    value = _read(reader, 0)
    if reader.left():
        raise FormatError("%d bytes after the item" % reader.left())
    return value
