#!/usr/bin/python3
"""Font files for the system-font lookup tests: DejaVu Sans, cut to ASCII and renamed to the
family "Foo" with the style names and style bits each case needs, plus files the font listing
must leave out.

    /usr/bin/python3 font_fixture_gen.py --out DIR

DIR/listing holds Foo.TTF and names that are not font files; DIR/styles holds two regular Foo
faces styled "Book" (first in path order) and "Regular"; DIR/bolditalic holds a regular and a
bold-italic Foo face. DIR/astral/Astral.ttf is the family "Astral" whose face also maps a code
point outside the Basic Multilingual Plane, U+1F600, to the glyph of "@" (through a format-12
cmap); DIR/collection/Pair.ttc is a collection of two faces, "Pair One" and "Pair Two".
"""

import argparse
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

logging.getLogger("fontTools").setLevel(logging.ERROR)

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def renamed(family, style, bold=False, italic=False):
    options = subset.Options()
    options.name_IDs = ["*"]
    font = TTFont(SOURCE)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=range(0x20, 0x7F))
    subsetter.subset(font)
    full = family if style == "Regular" else family + " " + style
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (2, 17):
            record.string = style
        elif record.nameID == 4:
            record.string = full
        elif record.nameID == 6:
            record.string = full.replace(" ", "-")
    selection = font["OS/2"].fsSelection & ~0x61
    mac = font["head"].macStyle & ~0x3
    if bold:
        selection |= 0x20
        mac |= 0x1
    if italic:
        selection |= 0x01
        mac |= 0x2
    if not bold and not italic:
        selection |= 0x40
    font["OS/2"].fsSelection = selection
    font["head"].macStyle = mac
    return font


ASTRAL = 0x1F600


def with_astral(font):
    """Adds U+1F600, drawn as "@", beside the face's own map in a Windows full-repertoire table."""
    from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
    cmap = font["cmap"]
    base = cmap.getBestCmap()
    full = CmapSubtable.newSubtable(12)
    full.platformID, full.platEncID, full.language = 3, 10, 0
    full.cmap = dict(base)
    full.cmap[ASTRAL] = base[ord("@")]
    cmap.tables.append(full)
    return font


def write(folder, name, font):
    os.makedirs(folder, exist_ok=True)
    font.save(os.path.join(folder, name))


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)
    listing = os.path.join(args.out, "listing")
    write(listing, "Foo.TTF", renamed("Foo", "Regular"))
    for name in ("Foo.ttf.bak", ".hidden.ttf", "x.tmp", "cvs"):
        with open(os.path.join(listing, name), "wb") as f:
            f.write(b"not a font")
    styles = os.path.join(args.out, "styles")
    write(styles, "FooA.ttf", renamed("Foo", "Book"))
    write(styles, "FooB.ttf", renamed("Foo", "Regular"))
    bold_italic = os.path.join(args.out, "bolditalic")
    write(bold_italic, "Foo.ttf", renamed("Foo", "Regular"))
    write(bold_italic, "FooBI.ttf", renamed("Foo", "Bold Italic", bold=True, italic=True))
    write(os.path.join(args.out, "astral"), "Astral.ttf", with_astral(renamed("Astral", "Regular")))
    from fontTools.ttLib.ttCollection import TTCollection
    collection = TTCollection()
    collection.fonts = [renamed("Pair One", "Regular"), renamed("Pair Two", "Regular")]
    os.makedirs(os.path.join(args.out, "collection"), exist_ok=True)
    collection.save(os.path.join(args.out, "collection", "Pair.ttc"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
