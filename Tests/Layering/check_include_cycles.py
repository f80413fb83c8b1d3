#!/usr/bin/python3
"""Fails when the shell's files include each other in a circle.

A .cpp and its .h are one node; tests and test fixtures are left out. Usage:
    check_include_cycles.py SOURCE_ROOT     check the tree
    check_include_cycles.py --self-test     check the checker on a small tree of its own
"""
import os
import re
import sys
import tempfile

CHECKED_FOLDER = "Classes"
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](' + CHECKED_FOLDER + r'/[^">]+)[">]')


def is_test_file(name):
    return name.endswith("Tests.cpp") or "TestFixture" in name


def node_of(path):
    return os.path.splitext(path)[0]


def read_graph(root):
    """Node -> {included node: (file, line)} over the product files of the checked folder."""
    graph = {}
    for directory, subdirs, files in os.walk(os.path.join(root, CHECKED_FOLDER)):
        subdirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")) or is_test_file(name):
                continue
            full = os.path.join(directory, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            edges = graph.setdefault(node_of(rel), {})
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if m and not is_test_file(m.group(1)):
                        target = node_of(m.group(1))
                        if target != node_of(rel):
                            edges.setdefault(target, (rel, number))
    return graph


def find_cycles(graph):
    """Each group of nodes that reach each other, with one circle through it: (sorted nodes,
    circle as a list of nodes with the first again at the end)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(start):
        # Tarjan's algorithm without recursion: (node, iterator over its successors).
        work = [(start, iter(sorted(graph.get(start, {}))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, {})))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(set(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return [(sorted(group), circle_in(graph, group)) for group in groups]


def circle_in(graph, group):
    """A shortest circle through the group's first node, by breadth-first search."""
    start = min(group)
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph.get(node, {})):
            if nxt not in group:
                continue
            if nxt == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return [start]


def describe(graph, group, circle):
    steps = []
    for a, b in zip(circle, circle[1:]):
        rel, number = graph[a][b]
        steps.append("  %s:%d includes %s" % (rel, number, b))
    return "%d files include each other: %s\n one circle:\n%s" % (len(group), ", ".join(group), "\n".join(steps))


def self_test():
    """The checker finds a circle that only the .cpp/.h pairing closes, and ignores tests."""
    failures = []
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        write("Classes/A.h", '#pragma once\n')
        write("Classes/A.cpp", '#include "Classes/A.h"\n#include "Classes/Sub/B.h"\n')
        write("Classes/Sub/B.h", '#pragma once\n#include "Runtime/Core/C.h"\n')
        write("Classes/Sub/BTests.cpp", '#include "Classes/A.h"\n#include "Classes/Sub/B.h"\n')
        write("Classes/Sub/BTestFixture.h", '#include "Classes/A.h"\n')
        write("Classes/Sub/B.cpp", '#include "Classes/Sub/BTestFixture.h"\n')
        if find_cycles(read_graph(root)):
            failures.append("tests and fixtures closed a circle: %r" % find_cycles(read_graph(root)))
        write("Classes/Sub/B.cpp", '#include "Classes/Sub/B.h"\n  #  include "Classes/A.h"\n')
        write("Classes/D.cpp", '#include "Classes/E.h"\n')
        write("Classes/E.cpp", '#include "Classes/F.h"\n')
        write("Classes/F.cpp", '#include "Classes/D.h"\n')
        graph = read_graph(root)
        cycles = sorted(find_cycles(graph))
        expected = [(["Classes/A", "Classes/Sub/B"], ["Classes/A", "Classes/Sub/B", "Classes/A"]),
                    (["Classes/D", "Classes/E", "Classes/F"], ["Classes/D", "Classes/E", "Classes/F", "Classes/D"])]
        if cycles != expected:
            failures.append("expected %r, got %r" % (expected, cycles))
        elif "Classes/Sub/B.cpp:2 includes Classes/A" not in describe(graph, *cycles[0]):
            failures.append("the description names no file and line: %r" % describe(graph, *cycles[0]))
    for failure in failures:
        print("self-test: " + failure)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    graph = read_graph(argv[1])
    cycles = find_cycles(graph)
    for group, circle in cycles:
        print(describe(graph, group, circle))
    if cycles:
        print("%d include circle(s) in %s. Let the lower file declare a table of functions (FooHooks) "
              "that the higher one fills." % (len(cycles), CHECKED_FOLDER))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
