#!/usr/bin/env bash
# Configures and builds sketra into build/ (the program is build/sketra).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKETRA_WERROR="${SKETRA_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
