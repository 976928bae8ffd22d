#!/usr/bin/env bash
# Sets up what is missing, builds sketra and opens the editor on the files given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/sketra "$@"
