#!/bin/bash
# CPU of the real program in its own X server: idle with the menu open two levels deep, and
# while the pointer moves over the window 60 times a second, with a drawing loaded (by
# default the generated 100 000-item drawing that the other benchmarks write to /tmp).
# Usage: bench/window_cpu.sh [build/sketra] [drawing] [seconds]
set -euo pipefail
bin=$(realpath "${1:-build/sketra}")
drawing=$(realpath "${2:-/tmp/sketra_gen_100000_shared.skt}")
seconds=${3:-10}
work=$(mktemp -d)
cd "$work"
printf 'window.w=1200\nwindow.h=900\n' > settings.txt
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>display.txt >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app 2>/dev/null || true; kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
export DISPLAY=":$(cat display.txt)"
"$bin" "$drawing" >out.txt 2>err.txt &
app=$!
for _ in $(seq 600); do grep -q 'Loading' out.txt 2>/dev/null && xdotool search --name . >/dev/null 2>&1 && break; sleep 0.1; done
sleep 5  # the load and the first scene redraw
ticks() { awk '{print $14 + $15}' "/proc/$app/stat"; }
hz=$(getconf CLK_TCK)
xdotool mousemove 600 450 type "oz"
sleep 2
t0=$(ticks); sleep "$seconds"; t1=$(ticks)
echo "idle, menu open two levels deep: $(echo "scale=2; 100 * ($t1 - $t0) / $hz / $seconds" | bc) % of a core"
xdotool type $'\e'
sleep 1
t0=$(ticks)
# One xdotool run with every move and pause, so that no process start comes between moves.
moves=$((60 * seconds))
args=()
for i in $(seq 0 $((moves - 1))); do
  args+=(mousemove $((300 + (i * 7) % 600)) $((200 + (i * 5) % 400)) sleep 0.0166)
done
start=$(date +%s.%N)
xdotool "${args[@]}"
took=$(echo "$(date +%s.%N) - $start" | bc)
t1=$(ticks)
echo "pointer moving ($(echo "scale=1; $moves / $took" | bc) moves/s): $(echo "scale=2; 100 * ($t1 - $t0) / $hz / $took" | bc) % of a core"
