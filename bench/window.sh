#!/bin/bash
# The real window under Xvfb: cold start to the first title frame (15 runs, OpenGL as SDL picks it and
# the software renderer), the processor time of a still view, and the peak memory and view changes of
# a tour of every view (escape --tour --stats), and the view changes of bench/view_changes.
# Usage: bench/window.sh BUILD_DIR
set -u
build=${1:-build}
escape=$build/escape
runs=15
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME=$home

median() { sort -n | awk '{v[NR]=$1} END {if (NR) print (NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2)}'; }

first_frames() {  # extra environment for escape, e.g. SDL_RENDER_DRIVER=software
    for _ in $(seq $runs); do
        xvfb-run -a env "$@" sh -c 'ESCAPE_LAUNCHED_AT=$(date +%s%N) exec "$0" --first-frame' "$escape" 2>/dev/null |
            sed -n 's/^first_frame_ms=//p'
    done
}

echo "== cold start to the first drawn title frame, median of $runs (ms)"
gl=$(first_frames X=1 | tee "$home/gl.txt" | median)
sw=$(first_frames SDL_RENDER_DRIVER=software | tee "$home/sw.txt" | median)
echo "renderer SDL picks: $gl (runs: $(tr '\n' ' ' < "$home/gl.txt"))"
echo "software renderer:  $sw (runs: $(tr '\n' ' ' < "$home/sw.txt"))"

echo "== a still view (the game scene's first view): processor time per second of running"
cpu() {  # seconds to run; prints user+system seconds of escape alone
    xvfb-run -a /usr/bin/time -f '%U %S' "$escape" --scene GameScene --seconds "$1" 2>&1 >/dev/null |
        tail -1 | awk '{print $1 + $2}'
}
short=$(cpu 3)
long=$(cpu 13)
awk -v s="$short" -v l="$long" 'BEGIN {printf "%.2f%% of a core (%.2f s over 10 s)\n", (l - s) * 10, l - s}'

echo "== tour of every view, in table order then shuffled (escape --tour --stats)"
xvfb-run -a /usr/bin/time -v "$escape" --scene GameScene --tour --stats >"$home/tour.txt" 2>"$home/tour.err"
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$home/tour.err")
views=$(grep -o 'views=[0-9]*' "$home/tour.txt" | cut -d= -f2 | paste -sd+ | bc)
echo "peak memory: $((peak / 1024)) MB; view changes: $views"
echo "slowest view change per second (ms), worst five:" \
    $(grep -o 'slowest_view_ms=[0-9.]*' "$home/tour.txt" | cut -d= -f2 | sort -n | tail -5)

echo "== view changes, first visits included: the walkthrough's views in its order, then every view shuffled"
echo "   (bench/view_changes: from the change asked for to the return of the present that shows it)"
xvfb-run -a "$build/bench/view_changes" 2>/dev/null
xvfb-run -a env SDL_RENDER_DRIVER=software "$build/bench/view_changes" 2>/dev/null
