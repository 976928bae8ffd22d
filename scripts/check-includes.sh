#!/usr/bin/env bash
# Checks the include rule over the `#include "` lines of src/: no two modules include each
# other (a .h/.cpp pair is one module; longer include cycles are reported too), and no widget,
# tool or command includes the frame's or start-up's header, since only those two include
# widgets, tools and commands. Prints each breach and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

files=$(find src -name '*.h' -o -name '*.cpp' | sort)
{
  printf '%s\n' $files
  echo "--"
  grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files || true
} | awk '
  function module(path) { sub(/\.(h|cpp)$/, "", path); return path }
  # A widget, a tool (src/tools/ or tool_*) or a command handler (src/commands/cmd_*).
  function leaf_user(path) {
    return path ~ /^src\/widgets\// || path ~ /^src\/tools\// || path ~ /\/tool_[^\/]*$/ ||
           path ~ /^src\/commands\/cmd_[^\/]*$/
  }
  # Tarjan: the strongly connected modules; a group of three or more is a longer cycle.
  function connect(v,    w, k, group, size) {
    index_of[v] = lowlink[v] = ++counter
    stack[++top] = v
    onstack[v] = 1
    for (k = 1; k <= nout[v]; k++) {
      w = out[v, k]
      if (!(w in index_of)) {
        connect(w)
        if (lowlink[w] < lowlink[v]) lowlink[v] = lowlink[w]
      } else if (onstack[w] && index_of[w] < lowlink[v]) {
        lowlink[v] = index_of[w]
      }
    }
    if (lowlink[v] == index_of[v]) {
      group = ""
      size = 0
      do {
        w = stack[top--]
        onstack[w] = 0
        group = w " " group
        size++
      } while (w != v)
      if (size > 2) {
        print "include cycle through " size " modules: " group
        bad = 1
      }
    }
  }
  !listed && $0 == "--" { listed = 1; next }
  !listed { known[$0] = 1; next }
  {
    file = $0
    sub(/:.*/, "", file)
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*/, "", target)
    dir = file
    sub(/\/[^\/]*$/, "", dir)
    if (("src/" target) in known) path = "src/" target
    else if ((dir "/" target) in known) path = dir "/" target
    else next  # not a file of src/
    if (leaf_user(file) && (path == "src/app/frame.h" || path == "src/app/startup.h")) {
      print file " includes " target ", which only the frame and start-up may include"
      bad = 1
    }
    from = module(file)
    to = module(path)
    if (from == to || ((from, to) in edge)) next
    edge[from, to] = 1
    out[from, ++nout[from]] = to
    mods[from] = mods[to] = 1
  }
  END {
    for (e in edge) {
      split(e, ends, SUBSEP)
      if (ends[1] < ends[2] && ((ends[2], ends[1]) in edge)) {
        print ends[1] " and " ends[2] " include each other"
        bad = 1
      }
    }
    for (m in mods) if (!(m in index_of)) connect(m)
    exit bad
  }
' | sort
exit "${PIPESTATUS[1]}"
