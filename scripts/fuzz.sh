#!/usr/bin/env bash
# A short fuzz run of the fuzz targets (libFuzzer, with AddressSanitizer and
# UndefinedBehaviorSanitizer), SECONDS seconds each (default 60), starting from the kept corpus:
# `fuzz.sh [SECONDS [TARGET...]]`, every target when none is named (loader, settings, ...).
# Needs clang; without clang++ it says so and does nothing. Any finding (a crash, a sanitizer
# report, an input slower than 30 seconds) ends it with a failure; the input that caused it is
# kept as build-fuzz/<target>-crash-* (or -timeout-*, -leak-*).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
wanted=("$@")

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: the short fuzz runs are skipped."
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DSKETRA_FUZZ=ON -DSKETRA_SANITIZE=ON \
  -DSKETRA_TESTS=OFF -DSKETRA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)"

root="$PWD"
for source in tests/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  name=${target#fuzz_}
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
  corpus="$root/build-fuzz/corpus-$name"  # what this run finds; the kept corpus is read only
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -timeout=30 -print_final_stats=1
    -artifact_prefix="$root/build-fuzz/$name-")
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="$root/tests/fuzz/$name.dict")
  echo "Fuzzing $name for $seconds seconds"
  seeds=("$root/tests/data/fuzz/$name")
  # The after-load target starts from the loader's files too, with the loader's dictionary.
  if [ "$name" = afterload ]; then
    seeds+=("$root/tests/data/fuzz/loader")
    options+=(-dict="$root/tests/fuzz/loader.dict")
  fi
  "build-fuzz/tests/fuzz/$target" "${options[@]}" "$corpus" "${seeds[@]}"
done
