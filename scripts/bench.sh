#!/usr/bin/env bash
# Builds and runs every benchmark, then writes bench/README.md's tables from their results,
# with the commit, the machine and the load average each ran under.
#
#   scripts/bench.sh [build-dir]        (default build-bench; BENCH_REPETITIONS=5,
#                                        REDRAW_ITERATIONS=7, BENCH_SKIP_REDRAW=1 to skip it,
#                                        BENCH_SKIP_FIRST_FRAME=1 to skip the launches,
#                                        BENCH_SKIP_WINDOW=1 to skip the real window's frames,
#                                        WINDOW_FRAMES_SIZES="10000 100000 1000000" their drawings)
#
# The redraw benchmark and the launches of the program run in Xvfbs of their own. Every
# figure in an issue note comes from a run of this script.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
reps=${BENCH_REPETITIONS:-5}
export REDRAW_ITERATIONS=${REDRAW_ITERATIONS:-7}
programs=(save_bench export_bench load_bench select_bench pass_bench groups_bench memory_bench
  edit_bench undo_bench repaint_bench holes_bench redraw_bench)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j8 --target "${programs[@]}" sketra frame_log gen_drawing >/dev/null

out=$(mktemp -d /tmp/sketra-bench-XXXXXX)
loadavg() { cut -d' ' -f1 /proc/loadavg; }

# run NAME ARGS...: one program, its JSON results and the load average before and after.
run() {
  local name=$1
  shift
  echo "running $name" >&2
  local before
  before=$(loadavg)
  "$build/bench/$name" "$@" --benchmark_out="$out/$name.json" --benchmark_out_format=json \
    >"$out/$name.txt" 2>&1 || echo "$name failed, see $out/$name.txt" >&2
  echo "$before $(loadavg)" >"$out/$name.load"
}

stats=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true)
run save_bench "${stats[@]}"
run export_bench "${stats[@]}"
run load_bench "${stats[@]}" --benchmark_enable_random_interleaving=true
run select_bench "${stats[@]}"
run pass_bench "${stats[@]}"
run groups_bench "${stats[@]}"
run memory_bench
run edit_bench "${stats[@]}" --benchmark_enable_random_interleaving=true
run undo_bench "${stats[@]}"
run holes_bench  # single runs: one redraw by Allegro's own fill of 10 000 holes takes minutes
run repaint_bench "${stats[@]}"

if [ "${BENCH_SKIP_REDRAW:-0}" != 1 ]; then
  # A display of our own; only the server started here is ended.
  Xvfb -displayfd 3 -screen 0 1600x1200x24 3>"$out/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [ -s "$out/display" ] && break
    sleep 0.2
  done
  display=$(cat "$out/display")
  if [ -n "$display" ]; then
    DISPLAY=:$display run redraw_bench
  else
    echo "no Xvfb display; redraw skipped" >&2
  fi
  kill "$xvfb" 2>/dev/null || true
fi

# Launch to first frame with the 100 000-item drawing that load_bench wrote, once per
# repetition, each launch in a fresh folder.
if [ "${BENCH_SKIP_FIRST_FRAME:-0}" != 1 ]; then
  drawing=/tmp/sketra_gen_100000_shared.skt
  if [ -f "$drawing" ]; then
    echo "running first_frame" >&2
    before=$(loadavg)
    python3 bench/first_frame.py "$build/sketra" "$drawing" "$out/first_frame.json" "$reps" \
      >"$out/first_frame.txt" 2>&1 || echo "first_frame failed, see $out/first_frame.txt" >&2
    echo "$before $(loadavg)" >"$out/first_frame.load"
  else
    echo "no $drawing; launches skipped" >&2
  fi
fi

# Frames of the real window through the frame-logging preload, one launch at a time (a
# million items take gigabytes), each in an Xvfb of its own.
if [ "${BENCH_SKIP_WINDOW:-0}" != 1 ]; then
  drawings=()
  for n in ${WINDOW_FRAMES_SIZES:-10000 100000 1000000}; do
    d=/tmp/sketra_gen_${n}_shared.skt
    [ -f "$d" ] || "$build/bench/gen_drawing" "$n" >/dev/null
    drawings+=("$d")
  done
  echo "running window_frames" >&2
  before=$(loadavg)
  python3 bench/window_frames.py "$build/sketra" "$build/bench/frame_log.so" \
    "$out/window_frames.json" "${drawings[@]}" >"$out/window_frames.txt" 2>&1 ||
    echo "window_frames failed, see $out/window_frames.txt" >&2
  echo "$before $(loadavg)" >"$out/window_frames.load"
fi

commit=$(git rev-parse --short HEAD)
git diff --quiet HEAD -- src bench || commit="$commit (with uncommitted changes)"
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
machine="$(nproc) CPUs, $cpu; $(. /etc/os-release && echo "$PRETTY_NAME"); $(c++ --version | head -1)"
python3 scripts/bench_tables.py "$out" "$commit" "$machine" "$(date -u '+%Y-%m-%d %H:%M UTC')" \
  >bench/README.md
echo "bench/README.md written from $out" >&2
