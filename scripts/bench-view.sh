#!/usr/bin/env bash
# The view's frame time while the 1.1-million-triangle model turns (objects-160 of
# orva-bench-inputs), beside F3D's on the same model as .glb, both on Mesa's software renderer
# at the window's first view size (730 x 490). ORVA's frames are viewer_bench's
# BM_FramesWhileTurningLarge (flat and smooth shading, fixed pipeline and PIE3 shader); F3D's
# are timed from a played interaction log: a drag that tilts the model into view, then MOVES
# steps of a horizontal drag, one frame each, and the frame time is the difference between a
# run with the steps and one without, over MOVES. RUNS rounds alternate ORVA and F3D and the
# medians are printed. With a second viewer_bench (a build of an earlier version, say), its
# frames are measured in the same rounds.
#
#   scripts/bench-view.sh [RUNS [MOVES [VIEWER_BENCH [OTHER_VIEWER_BENCH]]]]   (default 3, 40, the release build's)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
moves=${2:-40}
bench=${3:-$root/build/release/bench/viewer_bench}
other=${4:-}
inputs=$root/build/release/bench/orva-bench-inputs
convert=$root/build/release/tools/orva-convert/orva-convert
for program in "$bench" "$inputs" "$convert" ${other:+"$other"}; do
    if [[ ! -x $program ]]; then
        echo "bench-view: $program is missing: cmake --preset release && cmake --build --preset release" >&2
        exit 1
    fi
done
if ! command -v f3d >/dev/null; then
    echo "bench-view: f3d is not installed (apt-get install f3d)" >&2
    exit 1
fi
# Without a display, the whole script runs again under Xvfb.
if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$runs" "$moves" "$bench" "$other"
fi
export LIBGL_ALWAYS_SOFTWARE=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$inputs" "$work" >/dev/null
"$convert" "$work/objects-160.obj" "$work/objects-160.glb" >/dev/null

# A drag from the middle of the view: eleven steps down tilt the model 45 degrees towards the
# camera (F3D starts level with the sheets), then the steps to the right turn it, about a
# degree each as viewer_bench turns it.
write_log() {
    local steps=$1 x=365 y=245
    {
        echo "# StreamVersion 1"
        echo "EnterEvent $x $y 0 0 0 0 0"
        echo "MouseMoveEvent $x $y 0 0 0 0 0"
        echo "LeftButtonPressEvent $x $y 0 0 0 0 0"
        for ((i = 0; i < 11; ++i)); do y=$((y + 10)); echo "MouseMoveEvent $x $y 0 0 0 0 0"; done
        for ((i = 0; i < steps; ++i)); do x=$((x + 4)); echo "MouseMoveEvent $x $y 0 0 0 0 0"; done
        echo "LeftButtonReleaseEvent $x $y 0 0 0 0 0"
    } >"$work/moves-$steps.log"
}
write_log 0
write_log "$moves"

f3d_seconds() {
    local start end
    start=$EPOCHREALTIME
    f3d --dry-run --resolution 730,490 --interaction-test-play "$work/moves-$1.log" --output "$work/f3d-$1.png" \
        "$work/objects-160.glb" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

# One line per case of the benchmark: its name and milliseconds per frame.
orva_frames() {
    "$1" --benchmark_filter=BM_FramesWhileTurningLarge --benchmark_format=csv 2>/dev/null \
        | awk -F, '/^"BM_FramesWhileTurningLarge/ { gsub(/"/, "", $1); print $1, $3 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/orva" >"$work/other" >"$work/f3d"
for ((run = 1; run <= runs; ++run)); do
    orva_frames "$bench" >>"$work/orva"
    [[ -n $other ]] && orva_frames "$other" >>"$work/other"
    without=$(f3d_seconds 0)
    with=$(f3d_seconds "$moves")
    awk -v a="$without" -v b="$with" -v n="$moves" 'BEGIN { printf "%.2f\n", (b - a) * 1000 / n }' >>"$work/f3d"
done

f3d_ms=$(median <"$work/f3d")
echo "Frame time while turning objects-160 (1.1 million triangles), 730 x 490, Mesa's software renderer,"
echo "medians of $runs rounds ($(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)):"
printf "%-34s %10s %10s %10s\n" "case (shader / shading)" "orva ms" "f3d ms" "orva / f3d"
[[ -n $other ]] && printf "%-34s %10s\n" "" "(other ms)"
# The cases in the benchmark's order: {fixed pipeline, PIE3 shader} x {flat, smooth}.
names=("fixed pipeline, flat" "PIE3 shader, flat" "fixed pipeline, smooth" "PIE3 shader, smooth")
mapfile -t cases < <(awk '!seen[$1]++ { print $1 }' "$work/orva")
for i in "${!cases[@]}"; do
    ms=$(awk -v c="${cases[i]}" '$1 == c { print $2 }' "$work/orva" | median)
    line=$(printf "%-34s %10.1f %10.1f %10.2f" "${names[i]:-${cases[i]}}" "$ms" "$f3d_ms" \
        "$(awk -v a="$ms" -v b="$f3d_ms" 'BEGIN { print a / b }')")
    if [[ -n $other ]]; then
        before=$(awk -v c="${cases[i]}" '$1 == c { print $2 }' "$work/other" | median)
        line+=$(printf "   (other %.1f)" "$before")
    fi
    echo "$line"
done
