#!/usr/bin/env bash
# Checks the include rule over the `#include "` lines of src/: every folder of src/ includes
# only itself and the folders below it in the order here (DESIGN.md says what each holds),
# and no modules include each other, in pairs or longer cycles (a .h/.cpp pair is one
# module). Prints each breach and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers, bottom to top; src/main.cpp stands above them all.
order="base model files dxf render export engine state widgets tools commands app"

files=$(find src -name '*.h' -o -name '*.cpp' | sort)
{
  printf '%s\n' $files
  echo "--"
  grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files || true
} | awk -v order="$order" '
  BEGIN {
    n = split(order, names, " ")
    for (i = 1; i <= n; i++) rank[names[i]] = i
    rank["."] = n + 1  # src/main.cpp
  }
  function module(path) { sub(/\.(h|cpp)$/, "", path); return path }
  # The layer folder of a file of src/: its first folder, "." for a file of src/ itself.
  function folder(path) {
    sub(/^src\//, "", path)
    if (path !~ /\//) return "."
    sub(/\/.*/, "", path)
    return path
  }
  function ranked(path, f) {
    f = folder(path)
    if (f in rank) return 1
    if (!(f in unplaced)) print "src/" f "/ is not in the folder order of scripts/check-includes.sh"
    unplaced[f] = 1
    bad = 1
    return 0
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
    if (ranked(file) && ranked(path) && rank[folder(path)] > rank[folder(file)]) {
      print file " includes " target ": " folder(file) "/ may not include " folder(path) "/, above it"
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
