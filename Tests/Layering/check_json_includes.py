#!/usr/bin/python3
"""Fails when a header includes the JSON library's parser (<nlohmann/json.hpp>): every file that
includes the header would compile it. Only the .cpp files that parse JSON include it; a header
that names the type declares it through <nlohmann/json_fwd.hpp>.

check_json_includes.py SOURCE_ROOT, or --self-test."""

import os
import re
import sys
import tempfile

PARSER_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]nlohmann/json\.hpp[>"]', re.MULTILINE)
HEADER_SUFFIXES = (".h", ".hpp")
SKIPPED_FOLDERS = {"build", ".git"}


def offending_headers(root):
    found = []
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(name for name in folders if name not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if not name.endswith(HEADER_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as file:
                if PARSER_INCLUDE.search(file.read()):
                    found.append(os.path.relpath(path, root))
    return found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "Tests", "Support"))
        os.makedirs(os.path.join(root, "build"))
        files = {
            "Tests/Support/Bad.h": "#pragma once\n#include <nlohmann/json.hpp>\n",
            "Tests/Support/Declares.h": "#pragma once\n#include <nlohmann/json_fwd.hpp>\n",
            "Tests/Support/Parses.cpp": "#include <nlohmann/json.hpp>\n",
            "build/Generated.h": "#include <nlohmann/json.hpp>\n",
        }
        for relative, text in files.items():
            with open(os.path.join(root, relative), "w", encoding="utf-8") as file:
                file.write(text)
        found = offending_headers(root)
        if found != [os.path.join("Tests", "Support", "Bad.h")]:
            print("check_json_includes: the self-test found %s" % found)
            return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = offending_headers(sys.argv[1])
    for path in found:
        print("%s: a header includes <nlohmann/json.hpp>; move the parsing into a .cpp file" % path)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
