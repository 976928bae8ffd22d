#!/usr/bin/env bash
# Sets up what is missing, builds sketra with its tests and runs every test through ctest.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE e2e
# The end-to-end cases drive a real X server and the native file dialog; each runs once, and
# a case that fails on a busy machine is a fault to find, in the test's waiting or the program.
ctest --test-dir build --output-on-failure -j"$(nproc)" -L e2e
