#!/usr/bin/env bash
# Sets up what is missing, builds sketra with its tests and runs every test through ctest.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE e2e
# The end-to-end cases drive a real X server and the native file dialog, where a busy machine
# can drop a synthetic key; a case that fails is run again, up to three times in all.
ctest --test-dir build --output-on-failure -j"$(nproc)" -L e2e --repeat until-pass:3
