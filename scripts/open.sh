#!/usr/bin/env bash
# Sets up what is missing, builds sketra and opens the editor on the files given. The editor
# runs in the folder this was called from: drawing paths are meant from there, and its
# settings, clipboard and recovery files are kept there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$root" && bash scripts/install-deps.sh && bash scripts/build.sh)
exec "$root/build/sketra" "$@"
