#!/usr/bin/env bash
# Sets up what is missing, builds sketra with its tests and runs every test through ctest.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
