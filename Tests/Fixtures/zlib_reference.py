#!/usr/bin/python3
"""Python's zlib for the tests of the game's zlib helper, over standard input and output.

    zlib_reference.py compress LEVEL    the zlib stream of the input at that level
    zlib_reference.py inflate           the bytes of the one zlib stream the input holds;
                                        exit status 1 when it is not exactly one whole stream
"""
import sys
import zlib


def main(argv):
    data = sys.stdin.buffer.read()
    if argv[1:2] == ["compress"]:
        sys.stdout.buffer.write(zlib.compress(data, int(argv[2])))
        return 0
    if argv[1:2] == ["inflate"]:
        inflater = zlib.decompressobj()
        try:
            out = inflater.decompress(data)
        except zlib.error as error:
            sys.stderr.write("%s\n" % error)
            return 1
        if not inflater.eof or inflater.unused_data:
            sys.stderr.write("not one whole zlib stream\n")
            return 1
        sys.stdout.buffer.write(out)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
