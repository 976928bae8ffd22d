#!/usr/bin/env python3
"""Writes the event fuzzer's dictionary: every hotkey path of the menu table, as typed."""
import re
import sys

import os

src = open(sys.argv[1]).read()
# The export targets' rows stand in the table as one macro line per column; their menu lines
# come from the target table beside it.
targets = open(os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "..", "export",
                            "export_targets.h")).read()
rows = re.findall(r'ROW\((\w+), "([^"]*)"', targets)
src = re.sub(r'SKETRA_EXPORT_TARGETS\(SKETRA_TARGET_MENU_LINE_(\w+)\)',
             lambda m: "\n".join('"%s"' % line for column, line in rows if column == m.group(1)),
             src)
lines = re.findall(r'^\s*"( *)(.)([,.])([^"|]*)', src, re.M)
path = []
entries = []
for blanks, key, kind, _label in lines:
    depth = len(blanks)
    path = path[:depth] + [key.lower()]
    typed = "".join(path)
    entries.append(typed)
    if kind == ".":
        entries.append(typed + "\n")
out = ["# Hotkey paths of the menu table, typed (written by scripts/events-dict.py)."]
for e in dict.fromkeys(entries):
    out.append('"' + e.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\x0a") + '"')
print("\n".join(out))
