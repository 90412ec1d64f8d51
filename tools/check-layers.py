#!/usr/bin/env python3
"""Checks the include graph of src/ against the layer order.

Layers run strictly downward: a file may include headers of its own layer
and of the layers below it, never of a layer above, nor of a sibling layer
(dialogs, programs and help do not call each other by name). Inside the
file windows no two modules may include each other (a.cpp including b.h
while b.cpp includes a.h): there such pairs were one concern split in two
and grew into tangles. Lower layers keep the ordinary pattern of a private
helper header that names the public types of the module it serves.
foundation, dirmodel and every model folder (filewin/model, dialogs/model)
must not include an X or Motif header: they are tested without a display;
a model includes only foundation, dirmodel and model folders, never the
display code of its own layer or of one below. The file window writes
its status line only as the message area's resting text (winMesgStatus),
never as a passing message that a help text would wipe out.

Exits 0 when the graph is clean, 1 with one line per fault otherwise.
Usage: tools/check-layers.py [SRC_DIR]
"""
import os
import re
import sys

LAYERS = ["foundation", "dirmodel", "kit", "probe", "app", "filewin",
          ("dialogs", "programs", "help"), "main"]
DISPLAY_FREE = {"foundation", "dirmodel"}
X_HEADERS = re.compile(r'#\s*include\s*<(X11|Xm|Xbae|Mrm)/')
STATUS_AS_MESSAGE = re.compile(r'\bwinMesgArea\s*\(')
LOCAL = re.compile(r'#\s*include\s*"([^"]+)"')


def rank(layer):
    for i, entry in enumerate(LAYERS):
        if layer == entry or (isinstance(entry, tuple) and layer in entry):
            return i
    return None


def module(path):
    """'filewin/model/x.cpp' -> 'filewin/model/x' (a header and its source are one module)."""
    return os.path.splitext(path)[0]


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    edges = {}
    faults = []
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src)
            layer = rel.split(os.sep)[0]
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
            model = "/model/" in rel
            if (layer in DISPLAY_FREE or model) and X_HEADERS.search(text):
                faults.append(f"{rel}: includes an X or Motif header in a display-free layer")
            if layer == "filewin" and rel.endswith(".cpp") and STATUS_AS_MESSAGE.search(text):
                faults.append(f"{rel}: writes the status line with winMesgArea")
            for target in LOCAL.findall(text):
                tlayer = target.split("/")[0]
                a, b = rank(layer), rank(tlayer)
                if a is not None and b is not None and (b > a or (a == b and layer != tlayer)):
                    faults.append(f"{rel}: includes {target}, a layer above or beside")
                if model and tlayer not in DISPLAY_FREE and "/model/" not in target:
                    faults.append(f"{rel}: a display-free model includes {target}")
                edges.setdefault(module(rel), set()).add(module(target))
    seen = set()
    for a, targets in edges.items():
        for b in targets:
            if a == b or b not in edges or a not in edges[b]:
                continue
            if os.path.dirname(a) != os.path.dirname(b) or not a.startswith("filewin/"):
                continue
            pair = tuple(sorted((a, b)))
            if pair not in seen:
                seen.add(pair)
                faults.append(f"{pair[0]} and {pair[1]} include each other")
    for line in sorted(faults):
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
