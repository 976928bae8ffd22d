#!/usr/bin/env bash
# ezdxf's time to read the file of dxf_import_bench, to set beside the import's figures:
# `bash bench/dxf_ezdxf_time.sh [BUILD_DIR]` (build by default). Prints the wall time and peak
# memory of `python3 -c "import ezdxf; ezdxf.readfile(...)"`, and of the bare `import ezdxf`.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
file=$(mktemp /tmp/sketra-ezdxf-XXXXXX.dxf)
trap 'rm -f "$file"' EXIT
"$build/bench/dxf_import_bench" --write-dxf="$file"
measure() {
  /usr/bin/time -f "%e s wall, %M kB peak" /usr/bin/python3 -c "$1" 2>&1 | tail -1
}
echo "ezdxf import alone:       $(measure 'import ezdxf')"
echo "ezdxf reading the file:   $(measure "import ezdxf; ezdxf.readfile('$file')")"
