#!/usr/bin/python3
"""The scripting API on one page: every public type of the engine assembly ("RivizAdudiv.dll",
built from the C# sources below this folder) with its public members, grouped by area (the
folder a source lies in), one line each with the first sentence of the comment above it.

    make_reference.py            writes Reference.md beside this script
    make_reference.py --check    fails, naming the first difference, when Reference.md is stale
    make_reference.py --check-assembly DLL
                                 fails when a public type or member of the built assembly is
                                 missing from the page, or the page names one it does not have
                                 (the assembly is read by reflection under mono)

Standard library only; the assembly check needs mono and mcs.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, "Reference.md")
ROOT_AREA = "General"

MODIFIERS = {"public", "private", "protected", "internal", "static", "sealed", "abstract", "partial", "extern", "override", "virtual",
             "unsafe", "new", "readonly", "const", "volatile", "event", "implicit", "explicit"}
SHOWN_MODIFIERS = {"static", "const", "abstract", "event"}
TYPE_HEAD = re.compile(r"^((?:\w+\s+)*?)(class|struct|interface|enum)\s+(\w+)\s*(<[^>]*>)?")
DELEGATE_HEAD = re.compile(r"^((?:\w+\s+)*?)delegate\s+(.+?)\s+(\w+)\s*(<[^>]*>)?\s*\(")


class TypeInfo:
    def __init__(self, kind, name, namespace, outer, public, comment, area):
        self.kind = kind
        self.name = name  # with its type parameters, "UnityEvent<T0>"
        self.namespace = namespace
        self.outer = outer
        self.public = public and (outer is None or outer.public)
        self.comment = comment
        self.area = area
        self.members = []  # (name for the assembly check, signature, comment)

    def display(self):
        own = self.name if self.outer is None else self.outer.display() + "." + self.name
        return own

    def full(self):
        prefix = self.namespace + "." if self.namespace else ""
        return prefix + self.display()

    def shown_name(self):
        """The name on the page: below the root namespace, with the rest of its namespace."""
        namespace = self.namespace
        if namespace == "RivizAdudiv":
            return self.display()
        if namespace.startswith("RivizAdudiv."):
            namespace = namespace[len("RivizAdudiv."):]
        return namespace + "." + self.display() if namespace else self.display()


def first_sentence(lines):
    text = " ".join(line.strip() for line in lines)
    text = re.sub(r"</?\w+[^>]*>", "", text).strip()
    match = re.search(r"(.+?[.!?])(\s|$)", text)
    sentence = match.group(1) if match else text
    return sentence.strip()


def strip_attributes(head):
    """The head without the attribute lists before it ("[MethodImpl(...)] public ...")."""
    head = head.strip()
    while head.startswith("["):
        depth = 0
        for i, c in enumerate(head):
            if c == "[":
                depth += 1
            elif c == "]":
                depth -= 1
                if depth == 0:
                    head = head[i + 1:].strip()
                    break
        else:
            return ""
    return head


def top_level_split(text, separator):
    parts, depth, current = [], 0, ""
    for c in text:
        if c in "(<[":
            depth += 1
        elif c in ")>]":
            depth -= 1
        if c == separator and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += c
    parts.append(current)
    return parts


def has_initializer(declaration):
    """Whether a declaration has a top-level "=" (a field's value), not "==", "=>" or an operator."""
    if re.search(r"\boperator\b", declaration):
        return False
    depth = 0
    for k, c in enumerate(declaration):
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
        elif c == "=" and depth == 0:
            after = declaration[k + 1:k + 2]
            before = declaration[k - 1:k] if k > 0 else ""
            if after not in ("=", ">") and before not in ("=", "!", "<", ">"):
                return True
    return False


def words_before_name(head):
    """The leading modifier words of a head."""
    words = []
    for word in head.split():
        if word in MODIFIERS:
            words.append(word)
        else:
            break
    return words


def member_of(head, body, type_info):
    """(name, signature) of a member declaration, or None for one that is not public."""
    head = " ".join(strip_attributes(head).split())
    if not head:
        return None
    modifiers = words_before_name(head)
    if type_info.kind != "interface" and "public" not in modifiers:
        return None
    rest = head.split(None, len(modifiers))[-1] if modifiers else head
    if len(modifiers) == len(head.split()):
        return None
    shown = [m for m in modifiers if m in SHOWN_MODIFIERS]
    if "=>" in rest:
        rest = rest[:rest.index("=>")].strip()
    # Operators, conversions, indexers, constructors, methods, properties, fields.
    if re.search(r"\boperator\b", rest):
        signature = rest
        name = None
    elif re.match(r"^this\s*\[", rest.split(" ", 1)[-1]) or re.search(r"\sthis\s*\[", " " + rest):
        name = "Item"
        signature = rest + accessors(body)
    elif "(" in rest and not has_initializer(rest):
        before = rest[:rest.index("(")].strip()
        name = re.sub(r"<.*$", "", before.split()[-1]) if before else ""
        base = re.sub(r"<.*$", "", type_info.name)
        signature = rest
        if name == base and len(before.split()) == 1:
            name = ".ctor"
            # The constructor it chains to is no part of its signature.
            signature = re.sub(r"\)\s*:\s*(this|base)\s*\(.*$", ")", rest)
    else:
        parts = top_level_split(rest, "=")
        declaration = parts[0].strip()
        if body is not None:
            name = declaration.split()[-1]
            signature = declaration + accessors(body)
        else:
            # "int a, b" declares two fields.
            pieces = [p.strip() for p in top_level_split(rest, ",")]
            first = top_level_split(pieces[0], "=")[0].split()
            kind, names = " ".join(first[:-1]), [first[-1]] + [top_level_split(p, "=")[0].strip() for p in pieces[1:]]
            if "const" in modifiers and len(parts) > 1 and len(pieces) == 1:
                signature = declaration + " = " + parts[1].strip()
            else:
                signature = kind + " " + ", ".join(names)
            return [(n, " ".join(shown + [signature])) for n in names]
    return [(name, " ".join(shown + [signature]))]


def accessors(body):
    if body is None:
        return ""
    found = [a for a in ("get", "set", "add", "remove") if re.search(r"(^|[\s;}\]])%s\s*[{;]" % a, body)]
    return " { " + " ".join(a + ";" for a in found) + " }" if found else ""


def parse_file(path, area, types):
    with open(path, encoding="utf-8-sig") as f:
        text = f.read()
    i, size = 0, len(text)
    head = ""
    comments = []
    stack = []  # ("namespace", name) | ("type", TypeInfo) | ("body", start, member-or-None)
    namespace_names = []
    # Where the last declaration ended.
    boundary = [0]

    def current_namespace():
        return ".".join(namespace_names)

    def current_type():
        for entry in reversed(stack):
            if entry[0] == "type":
                return entry[1]
            if entry[0] == "body":
                return None
        return None

    def in_body():
        return any(entry[0] == "body" for entry in stack)

    def add_type(kind, name, modifiers, comment):
        outer = current_type()
        info = TypeInfo(kind, name, current_namespace(), outer, "public" in modifiers or (outer is not None and outer.kind == "interface"),
                        comment, area)
        key = info.full()
        if key in types:
            # A partial type: its parts add their members; the first comment stands.
            known = types[key]
            if not known.comment:
                known.comment = comment
            return known
        types[key] = info
        return info

    def enum_member(item, comment):
        item = " ".join(strip_attributes(item).split())
        if not item:
            return
        name = item.split("=")[0].strip()
        info = stack[-1][1]
        info.members.append((name, item, comment))

    while i < size:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            end = size if end < 0 else end
            # One after code on its line belongs to that code, not to what follows.
            trailing = "\n" not in text[boundary[0]:i] or text[text.rfind("\n", 0, i) + 1:i].strip() != ""
            if not in_body() and not trailing:
                comments.append(text[i:end].lstrip("/").strip())
            i = end
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = size if end < 0 else end + 2
            continue
        if c == "#" and text[text.rfind("\n", 0, i) + 1:i].strip() == "":
            end = text.find("\n", i)
            i = size if end < 0 else end
            continue
        if c == '"' or c == "'" or (c == "@" and text.startswith('@"', i)):
            verbatim = c == "@"
            quote = '"' if verbatim else c
            j = i + (2 if verbatim else 1)
            while j < size:
                if verbatim and text[j] == '"' and text.startswith('""', j):
                    j += 2
                    continue
                if not verbatim and text[j] == "\\":
                    j += 2
                    continue
                if text[j] == quote:
                    break
                j += 1
            if not in_body():
                head += '""'
            i = j + 1
            continue
        if in_body():
            if c == "{":
                stack.append(("body", i, None))
            elif c == "}":
                entry = stack.pop()
                boundary[0] = i
                if not in_body():
                    head, comments = "", []
                if entry[2] is not None:
                    info, member_head = entry[2]
                    members = member_of(member_head, text[entry[1] + 1:i], info)
                    for name, signature in members or []:
                        info.members.append((name, signature, member_comment.pop(id(entry), "")))
            i += 1
            continue
        top = stack[-1] if stack else None
        if top is not None and top[0] == "type" and top[1].kind == "enum":
            if c == ",":
                enum_member(head, first_sentence(comments))
                head, comments = "", []
                boundary[0] = i
            elif c == "}":
                enum_member(head, first_sentence(comments))
                head, comments = "", []
                stack.pop()
            else:
                head += c
            i += 1
            continue
        if c == "{":
            declaration = strip_attributes(" ".join(head.split()))
            comment = first_sentence(comments)
            if declaration.startswith("namespace "):
                name = declaration.split()[1]
                namespace_names.append(name)
                stack.append(("namespace", name))
            else:
                typed = TYPE_HEAD.match(declaration)
                if typed and (top is None or top[0] in ("namespace", "type")):
                    info = add_type(typed.group(2), typed.group(3) + (typed.group(4) or "").replace(" ", ""), typed.group(1).split(), comment)
                    stack.append(("type", info))
                elif top is not None and top[0] == "type" and not has_initializer(declaration):
                    entry = ("body", i, (top[1], head))
                    member_comment[id(entry)] = comment
                    stack.append(entry)
                else:
                    # A field's initializer: the field ends at its ";".
                    if top is not None and top[0] == "type":
                        pending_initializer.append((top[1], head, comment))
                    stack.append(("body", i, None))
            head, comments = "", []
            boundary[0] = i
            i += 1
            continue
        if c == ";":
            declaration = strip_attributes(" ".join(head.split()))
            comment = first_sentence(comments)
            if pending_initializer and not declaration:
                info, field_head, field_comment = pending_initializer.pop()
                for name, signature in member_of(field_head, None, info) or []:
                    info.members.append((name, signature, field_comment))
            elif declaration:
                delegate = DELEGATE_HEAD.match(declaration)
                if delegate:
                    info = add_type("delegate", delegate.group(3) + (delegate.group(4) or "").replace(" ", ""), delegate.group(1).split(), comment)
                    signature = declaration[delegate.end(1):]
                    info.members.append((None, signature[len("delegate "):].strip(), ""))
                elif top is not None and top[0] == "type":
                    for name, signature in member_of(head, None, top[1]) or []:
                        top[1].members.append((name, signature, comment))
            head, comments = "", []
            boundary[0] = i
            i += 1
            continue
        if c == "}":
            if stack:
                entry = stack.pop()
                if entry[0] == "namespace":
                    namespace_names.pop()
            head, comments = "", []
            boundary[0] = i
            i += 1
            continue
        if c == "\n" and not head.strip():
            # A blank line between a comment and what follows parts them.
            j = i + 1
            while j < size and text[j] in " \t\r":
                j += 1
            if j < size and text[j] == "\n":
                comments = []
        head += c
        i += 1


member_comment = {}
pending_initializer = []


def collect():
    types = {}
    for folder, subfolders, files in os.walk(HERE):
        subfolders.sort()
        for name in sorted(files):
            if not name.endswith(".cs"):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, HERE)
            area = relative.split(os.sep)[0] if os.sep in relative else ROOT_AREA
            parse_file(path, area, types)
    return {key: info for key, info in types.items() if info.public}


def page(types):
    areas = {}
    for info in types.values():
        areas.setdefault(info.area, []).append(info)
    order = sorted(areas, key=lambda a: (a == ROOT_AREA, a))
    out = ["# Scripting API reference", "",
           "Every public type of the engine assembly \"RivizAdudiv.dll\" with its public members, grouped by the",
           "area of `ScriptingAPI/` its source lies in, each with the first sentence of the comment above it in",
           "the source. Behaviour code reaches them with `using RivizAdudiv;`. Made by",
           "`ScriptingAPI/make_reference.py` from the sources (run it after changing them: the test",
           "`ScriptingAPI.ReferenceIsCurrent` fails while this page is stale); do not edit it by hand.", "",
           "Areas: " + ", ".join("[%s](#%s)" % (area, area.lower()) for area in order) + ".", ""]
    for area in order:
        out += ["## %s" % area, ""]
        for info in sorted(areas[area], key=lambda t: t.shown_name().lower()):
            title = "### `%s` %s" % (info.shown_name(), info.kind)
            out.append(title + (": " + info.comment if info.comment else ""))
            out.append("")
            if info.kind == "enum":
                out.append("Values: " + ", ".join("`%s`" % signature for _, signature, _ in info.members) + ".")
                commented = [(signature, comment) for _, signature, comment in info.members if comment]
                for signature, comment in commented:
                    out.append("- `%s`: %s" % (signature, comment))
                out.append("")
                continue
            for _, signature, comment in info.members:
                out.append("- `%s`" % signature + (": " + comment if comment else ""))
            if info.members:
                out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


LISTER = r"""
using System;
using System.Reflection;
public static class Lister
{
    public static void Main(string[] args)
    {
        Assembly assembly = Assembly.LoadFrom(args[0]);
        BindingFlags flags = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly;
        foreach (Type type in assembly.GetExportedTypes())
        {
            string name = type.FullName.Replace('+', '.');
            Console.WriteLine("T " + name);
            if (typeof(Delegate).IsAssignableFrom(type))
                continue;
            foreach (MemberInfo member in type.GetMembers(flags))
            {
                if (member is Type || member is ConstructorInfo)
                    continue;
                MethodInfo method = member as MethodInfo;
                if (method != null && method.IsSpecialName)
                    continue;
                FieldInfo field = member as FieldInfo;
                if (field != null && field.IsSpecialName)
                    continue;
                Console.WriteLine("M " + name + " " + member.Name);
            }
        }
    }
}
"""


def reflection_key(info):
    """The type's name as reflection gives it: generic arity as `N."""
    def plain(name):
        match = re.match(r"(\w+)<([^>]*)>", name)
        return "%s`%d" % (match.group(1), match.group(2).count(",") + 1) if match else name
    parts = []
    t = info
    while t is not None:
        parts.insert(0, plain(t.name))
        t = t.outer
    return (info.namespace + "." if info.namespace else "") + ".".join(parts)


def check_assembly(dll, types):
    with tempfile.TemporaryDirectory(prefix="duroz-reference-") as work:
        source = os.path.join(work, "Lister.cs")
        with open(source, "w") as f:
            f.write(LISTER)
        program = os.path.join(work, "Lister.exe")
        subprocess.run(["mcs", "-nologo", "-out:" + program, source], check=True)
        listed = subprocess.run(["mono", program, dll], stdout=subprocess.PIPE, check=True).stdout.decode("utf-8").splitlines()
    assembly_types = {line[2:] for line in listed if line.startswith("T ")}
    assembly_members = {}
    for line in listed:
        if line.startswith("M "):
            _, type_name, member = line.split(" ", 2)
            assembly_members.setdefault(type_name, set()).add(member)
    page_types = {reflection_key(info): info for info in types.values()}
    problems = []
    for name in sorted(assembly_types - set(page_types)):
        problems.append("the page lacks the public type %s" % name)
    for name in sorted(set(page_types) - assembly_types):
        problems.append("the page names %s, which the assembly does not export" % name)
    for name in sorted(assembly_types & set(page_types)):
        info = page_types[name]
        if info.kind == "delegate":
            continue
        shown = {member for member, _, _ in info.members if member not in (None, ".ctor")}
        have = assembly_members.get(name, set())
        for member in sorted(have - shown):
            problems.append("the page lacks %s.%s" % (name, member))
        for member in sorted(shown - have):
            problems.append("the page names %s.%s, which the assembly does not have" % (name, member))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--check-assembly", metavar="DLL")
    args = parser.parse_args()
    types = collect()
    if args.check_assembly:
        problems = check_assembly(args.check_assembly, types)
        for problem in problems[:50]:
            print("error:", problem)
        if problems:
            print("%d differences between the page and %s" % (len(problems), args.check_assembly))
            return 1
        print("the page names every public type and member of %s (%d types)" % (args.check_assembly, len(types)))
        return 0
    made = page(types)
    if args.check:
        with open(PAGE, encoding="utf-8") as f:
            kept = f.read()
        if kept == made:
            print("%s is current (%d types)" % (os.path.relpath(PAGE, os.path.dirname(HERE)), len(types)))
            return 0
        kept_lines, made_lines = kept.splitlines(), made.splitlines()
        for number, (a, b) in enumerate(zip(kept_lines, made_lines), 1):
            if a != b:
                print("error: Reference.md line %d is\n  %s\nbut the sources make\n  %s" % (number, a, b))
                break
        else:
            print("error: Reference.md has %d lines, the sources make %d" % (len(kept_lines), len(made_lines)))
        print("run ScriptingAPI/make_reference.py to write it again")
        return 1
    with open(PAGE, "w", encoding="utf-8") as f:
        f.write(made)
    print("wrote %s (%d types)" % (PAGE, len(types)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
