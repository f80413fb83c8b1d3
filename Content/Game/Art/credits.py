"""Content/Game/CREDITS: every file the content takes from an installed package, with its
package, version, path, licence, copyright and how it was changed; and the licences' texts
copied beside it from the installed system."""

import os

import title
import town

PACKAGES = {
    "lincity-ng-data": {
        "version": "2.9~git20150314-5",
        "licence": "GPL-2+ (the models and images are also CC-BY-SA 2.0; the content uses them under the GPL)",
        "copyright": "Copyright 1995-1997 I J Peters, 1997-2002 Greg Sharp, 2000-2004 Corey Keasling, 2004 Ingo Ruhnke, "
                     "2005 David Kamphausen, 2005 Jimmy Salmon, 2005-2007 Wolfgang Becker, 2004-2008 Matthias Braun, "
                     "2008 Xabier Cancela",
        "texts": [("/usr/share/common-licenses/GPL-2", "Licenses/GPL-2"),
                  ("/usr/share/doc/lincity-ng-data/copyright", "Licenses/lincity-ng-data.copyright")],
    },
}

HEADER = """Art taken from Debian packages

The game's content is made by make_sources.py. Where it takes a picture from an installed Debian
package, the file is listed here: package and version, path, licence, copyright and how it was
changed. The licences' texts are in Licenses/. Everything else in the content (the walking
figures, the interface, the mini game's pieces, the sounds) is drawn or written by the script.
"""


def taken_files():
    """(path, used for, how changed) of every file taken, in a fixed order."""
    taken = {}
    for name in town.GROUND_SOURCES:
        taken.setdefault(name, []).append(("the town's ground", "its diamond resampled into a repeating isometric lattice "
                                           "of 64 x 40 unit cells, lit a little differently per cell"))
    for key in sorted(town.OBJECT_PICTURES):
        name, cells = town.OBJECT_PICTURES[key]
        taken.setdefault(name, []).append(("town picture " + key, "cropped to its drawn pixels, scaled by area average "
                                           "from %d to 1 cell (to 1/%d of its width, %.3f of its height)" % (cells, 2 * cells, 40.0 / (64 * cells))))
    for name, cells, cell in title.BUILDINGS:
        how = "scaled by area average to half its size, placed on the picture's grid at %d,%d" % cell
        taken.setdefault(name, []).append(("the title picture", how))
    taken.setdefault(town.GROUND_SOURCES[0], []).append(
        ("the title picture's grass", "resampled into the lattice of the picture's 64 x 32 pixel cells, darker far off"))
    for name in sorted(set(b[0] for b in title.BUILDINGS) | {town.GROUND_SOURCES[0]}):
        taken[name].append(("the story's backdrop", "as in the title picture, then cropped to its middle and dimmed"))
    for sprite, name in EXTRA:
        taken.setdefault(name, []).append((sprite, "cropped to its drawn pixels, scaled by area average to fit a 64 pixel cell"))
    return [(os.path.join(town.pictures.LINCITY_TILES, name), uses) for name, uses in sorted(taken.items())]


# Files the content script takes for its own uses (item icons): (use, file), set by the script.
EXTRA = []


def credits_text():
    lines = [HEADER]
    info = PACKAGES["lincity-ng-data"]
    lines.append("lincity-ng-data %s" % info["version"])
    lines.append("  Licence: %s (Licenses/GPL-2, Licenses/lincity-ng-data.copyright)" % info["licence"])
    lines.append("  %s" % info["copyright"])
    lines.append("")
    for path, uses in taken_files():
        lines.append(path)
        for what, how in uses:
            lines.append("  %s: %s" % (what, how))
    lines.append("")
    return "\n".join(lines)


def installed_version(package):
    """The version of the installed package, from the first line of its Debian changelog."""
    import gzip
    path = "/usr/share/doc/%s/changelog.Debian.gz" % package
    if not os.path.exists(path):
        raise town.pictures.MissingArt("%s is not installed: run scripts/install-deps" % package)
    with gzip.open(path, "rt", encoding="utf-8") as f:
        first = f.readline()
    return first.split("(", 1)[1].split(")", 1)[0]


def check_read(read_paths):
    """Every file the run read from a package is credited."""
    credited = set(path for path, _uses in taken_files())
    missing = sorted(set(read_paths) - credited)
    if missing:
        raise town.pictures.MissingArt("read but not credited in CREDITS: " + ", ".join(missing))


def write_credits(folder):
    for package, info in PACKAGES.items():
        found = installed_version(package)
        if found != info["version"]:
            raise town.pictures.MissingArt("%s %s is installed, the content is made from %s" % (package, found, info["version"]))
    with open(os.path.join(folder, "CREDITS"), "w", encoding="utf-8") as f:
        f.write(credits_text())
    os.makedirs(os.path.join(folder, "Licenses"), exist_ok=True)
    for info in PACKAGES.values():
        for source, target in info["texts"]:
            with open(source, "rb") as f:
                data = f.read()
            with open(os.path.join(folder, target), "wb") as f:
                f.write(data)
