#!/usr/bin/env bash
# How a batch conversion grows with its files: converts 40, 80, 160 and 320 textured PIE
# models to OBJ in one run of orva-convert (--to obj -o DIR) and prints, for each, the wall
# time (median of three runs), the stat-family system calls the run made and its syncs (fsync,
# fdatasync, syncfs: the waits for the disk), counted by strace -c -f. A batch whose cost is
# linear in its files doubles the stat calls from one row to the next; its syncs grow by one
# per group of outputs, not by one per file. The files are written under BENCH_BATCH_DIR
# (default: the system's temporary folder), which should lie on a disk, not in memory, for the
# syncs to cost what they cost the user. With a second program (the build of an earlier
# version, say), each row shows its time and syncs too, over the same files.
#
#   scripts/bench-batch.sh [ORVA_CONVERT [OTHER_ORVA_CONVERT]]    (default: the release build's)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
convert=${1:-$root/build/release/tools/orva-convert/orva-convert}
other=${2:-}
if [[ ! -x $convert ]]; then
    echo "bench-batch: build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi
if [[ -n $other && ! -x $other ]]; then
    echo "bench-batch: $other is not a program" >&2
    exit 1
fi

work=$(mktemp -d "${BENCH_BATCH_DIR:-${TMPDIR:-/tmp}}/bench-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The median wall time of three runs of the program over the files, each into an empty folder.
seconds_of() {
    local program=$1 times=() start end
    shift
    for _ in 1 2 3; do
        rm -rf "$work/out" && mkdir "$work/out"
        start=$EPOCHREALTIME
        "$program" --to obj -o "$work/out" "$@" >/dev/null 2>&1
        end=$EPOCHREALTIME
        times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')")
    done
    printf "%s\n" "${times[@]}" | sort -g | sed -n 2p
}

# One run of the program over the files, its system calls counted into $work/strace.
trace_of() {
    local program=$1
    shift
    rm -rf "$work/out" && mkdir "$work/out"
    strace -c -f -o "$work/strace" "$program" --to obj -o "$work/out" "$@" >/dev/null 2>&1
}

# How many calls of the names (an alternation: "fsync|syncfs") the last trace counted.
calls_named() {
    awk -v names="$1" '$NF ~ "^(" names ")$" { n += $4 } END { print n + 0 }' "$work/strace"
}

stat_calls="stat|lstat|fstat|newfstatat|statx|fstatat64|stat64|lstat64|fstat64"
sync_calls="fsync|fdatasync|syncfs"
header=("files" "seconds" "stat calls" "growth" "syncs")
format="%6s %9s %11s %8s %6s"
if [[ -n $other ]]; then
    header+=("other s" "other syncs")
    format+=" %9s %11s"
fi
# shellcheck disable=SC2059 # the format is built above
printf "$format\n" "${header[@]}"
previous=0
for count in 40 80 160 320; do
    rm -rf "$work/in" && mkdir -p "$work/in"
    files=()
    for ((i = 0; i < count; ++i)); do
        cp "$root/tests/data/pie/tank.pie" "$work/in/tank-$i.pie"
        files+=("$work/in/tank-$i.pie")
    done
    seconds=$(seconds_of "$convert" "${files[@]}")
    trace_of "$convert" "${files[@]}"
    stats=$(calls_named "$stat_calls")
    growth=$(awk -v a="$stats" -v b="$previous" 'BEGIN { if (b > 0) printf "%.2f x", a / b; else print "-" }')
    row=("$count" "$seconds" "$stats" "$growth" "$(calls_named "$sync_calls")")
    if [[ -n $other ]]; then
        other_seconds=$(seconds_of "$other" "${files[@]}")
        trace_of "$other" "${files[@]}"
        row+=("$other_seconds" "$(calls_named "$sync_calls")")
    fi
    # shellcheck disable=SC2059
    printf "$format\n" "${row[@]}"
    previous=$stats
done
