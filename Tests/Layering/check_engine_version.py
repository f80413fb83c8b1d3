#!/usr/bin/python3
"""Fails when the engine's version text stands in a product source other than the one header
that holds it (Runtime/Core/Utility/EngineVersion.h): a second copy would drift when the version
changes. Tests, fixtures and their generators keep their own copies on purpose (a fixture states
the bytes it expects).

check_engine_version.py SOURCE_ROOT, or --self-test."""

import os
import re
import sys
import tempfile

HOLDER = os.path.join("Runtime", "Core", "Utility", "EngineVersion.h")
PRODUCT_FOLDERS = ("Runtime", "Classes", "Platform", "Plugins", "ScriptingAPI", "Game", "Tools")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cs")
VERSION = re.compile(r'kEngineVersion\[\]\s*=\s*"([^"]+)"')


def is_test_source(name):
    stem = os.path.splitext(name)[0]
    return stem.endswith("Tests") or stem.endswith("TestFixture")


def copies(root):
    with open(os.path.join(root, HOLDER), encoding="utf-8") as file:
        match = VERSION.search(file.read())
    if match is None:
        return None, []
    quoted = '"%s"' % match.group(1)
    found = []
    for top in PRODUCT_FOLDERS:
        for folder, folders, files in os.walk(os.path.join(root, top)):
            folders.sort()
            for name in sorted(files):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root)
                if not name.endswith(SOURCE_SUFFIXES) or is_test_source(name) or relative == HOLDER:
                    continue
                with open(path, encoding="utf-8", errors="replace") as file:
                    if quoted in file.read():
                        found.append(relative)
    return match.group(1), found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        files = {
            HOLDER: 'inline constexpr char kEngineVersion[] = "1.2.3";\n',
            "Classes/Report.cpp": 'const char* const kVersion = "1.2.3";\n',
            "Classes/ReportTests.cpp": 'EXPECT_EQ("1.2.3", version);\n',
            "Runtime/Other.cpp": 'const char* kOther = "1.2.30";\n',
        }
        for relative, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, relative)), exist_ok=True)
            with open(os.path.join(root, relative), "w", encoding="utf-8") as file:
                file.write(text)
        version, found = copies(root)
        if version != "1.2.3" or found != [os.path.join("Classes", "Report.cpp")]:
            print("check_engine_version: the self-test found %s %s" % (version, found))
            return 1
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    version, found = copies(sys.argv[1])
    if version is None:
        print("%s: no kEngineVersion text found" % HOLDER)
        return 1
    for path in found:
        print('%s: the engine version "%s" stands here too; use kEngineVersion of %s' % (path, version, HOLDER))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
