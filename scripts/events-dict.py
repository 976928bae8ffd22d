#!/usr/bin/env python3
"""Writes the event fuzzer's dictionary: every hotkey path of the menu table, as typed."""
import re
import sys

src = open(sys.argv[1]).read()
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
