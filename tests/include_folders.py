#!/usr/bin/env python3
"""Fails when the includes of the sources form a circle through more than one folder.

Every folder below src/ is a subsystem. A file's include of another folder's header is an edge
from its folder to that folder ("state/analysis_provider.h", or a bare name found through the
include path). The folders must form no circle: one that does is printed, one edge per line with
the files that make it, and the exit status is 1.

    python3 tests/include_folders.py <src folder>
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def sources(root):
    for folder, _dirs, files in os.walk(root):
        for name in files:
            if name.endswith((".h", ".cpp")):
                yield os.path.join(folder, name)


def folder_of(root, path):
    return os.path.relpath(path, root).split(os.sep)[0]


def edges(root):
    """(from folder, to folder) -> [(including file, included header)]"""
    by_name = {}
    for path in sources(root):
        by_name.setdefault(os.path.basename(path), []).append(path)
    found = {}
    for path in sources(root):
        here = folder_of(root, path)
        with open(path, encoding="utf-8") as text:
            for header in INCLUDE.findall(text.read()):
                candidates = [os.path.join(root, header), os.path.join(os.path.dirname(path), header)]
                target = next((c for c in candidates if os.path.isfile(c)), None)
                if target is None:  # a bare name found through the include path
                    named = by_name.get(os.path.basename(header), [])
                    target = named[0] if len(named) == 1 else None
                if target is None:
                    continue
                there = folder_of(root, target)
                if there != here and os.path.isdir(os.path.join(root, here)):
                    found.setdefault((here, there), []).append((os.path.relpath(path, root), header))
    return found


def circle(graph):
    """One circle of folders as a list [a, b, ..., a], or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


# Edges known to close a circle and not yet moved, each with the files that make it. They are printed
# at every run; any other circle fails, and so does a known edge that gains a file.
KNOWN = {}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "src"
    found = edges(root)
    graph = {}
    for (a, b), files in found.items():
        known = KNOWN.get((a, b))
        if known is not None and set(files) <= known:
            print("known edge, to be moved: %s -> %s (%d files)" % (a, b, len(files)))
            continue
        graph.setdefault(a, set()).add(b)
    ring = circle(graph)
    if ring is None:
        print("no include circle across folders (%d folders, %d folder edges)" % (len(graph), len(found)))
        return 0
    print("include circle across folders: " + " -> ".join(ring))
    for a, b in zip(ring, ring[1:]):
        for path, header in found[(a, b)]:
            print("  %s -> %s: %s includes \"%s\"" % (a, b, path, header))
    return 1


if __name__ == "__main__":
    sys.exit(main())
