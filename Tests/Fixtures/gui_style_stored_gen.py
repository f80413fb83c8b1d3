#!/usr/bin/python3
"""The stored form of one GUI style record with every field set, laid out field by field without
the engine's writer, and the record's field layout.

Prints two lines: the bytes as hex, then the top-level fields as "name:type" separated by
spaces, with ":align" where the stream is padded to a multiple of 4 after the field.

Binary transfer: little-endian, natural widths, a string as its length and bytes, a bool as one
byte. Outside a serialized file an object reference is two ints, (0, 0) for none.

The values: name "button"; state i has no background and the text colour
(i / 8, 0.25, 0.5, 1 - i / 16); border (1, 2, 3, 4), margin (5, 6, 7, 8), padding
(9, 10, 11, 12), overflow (-1, -2, -3, -4) as left, right, top, bottom; no font; font size 14,
style 2, alignment 4, word wrap on, rich text off, text clipping 1, image position 3, content
offset (1.5, -2.5), fixed width 50, fixed height 20.25, stretch width off, stretch height on.
"""

import struct

STATES = ["m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"]
OFFSETS = [("m_Border", (1, 2, 3, 4)), ("m_Margin", (5, 6, 7, 8)), ("m_Padding", (9, 10, 11, 12)), ("m_Overflow", (-1, -2, -3, -4))]


class Writer:
    def __init__(self):
        self.out = bytearray()

    def raw(self, fmt, *values):
        self.out += struct.pack("<" + fmt, *values)

    def align(self):
        while len(self.out) % 4:
            self.out.append(0)


def main():
    w = Writer()
    layout = []
    name = b"button"
    w.raw("I", len(name))
    w.out += name
    w.align()
    layout.append("m_Name:string:align")
    for i, state in enumerate(STATES):
        w.raw("ii", 0, 0)
        w.raw("ffff", i / 8.0, 0.25, 0.5, 1.0 - i / 16.0)
        layout.append(state + ":GUIStyleState")
    for offset, values in OFFSETS:
        w.raw("iiii", *values)
        layout.append(offset + ":RectOffset")
    w.raw("ii", 0, 0)
    layout.append("m_Font:PPtr<Font>")
    w.raw("iii", 14, 2, 4)
    layout += ["m_FontSize:int", "m_FontStyle:int", "m_Alignment:int"]
    w.raw("BB", 1, 0)
    w.align()
    layout += ["m_WordWrap:bool", "m_RichText:bool:align"]
    w.raw("ii", 1, 3)
    layout += ["m_TextClipping:int", "m_ImagePosition:int"]
    w.raw("ff", 1.5, -2.5)
    layout.append("m_ContentOffset:Vector2f")
    w.raw("ff", 50.0, 20.25)
    layout += ["m_FixedWidth:float", "m_FixedHeight:float"]
    w.raw("BB", 0, 1)
    w.align()
    layout += ["m_StretchWidth:bool", "m_StretchHeight:bool:align"]
    print(w.out.hex())
    print(" ".join(layout))


if __name__ == "__main__":
    main()
