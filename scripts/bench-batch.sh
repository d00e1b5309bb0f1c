#!/usr/bin/env bash
# How a batch conversion grows with its files: converts 40, 80, 160 and 320 textured PIE
# models to OBJ in one run of orva-convert (--to obj -o DIR) and prints, for each, the wall
# time and the stat-family system calls the run made (counted by strace -c -f). A batch
# whose cost is linear in its files doubles both from one row to the next.
#
#   scripts/bench-batch.sh [ORVA_CONVERT]    (default: the release build's)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
convert=${1:-$root/build/release/tools/orva-convert/orva-convert}
if [[ ! -x $convert ]]; then
    echo "bench-batch: build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf "%6s %9s %11s %8s\n" "files" "seconds" "stat calls" "growth"
previous=0
for count in 40 80 160 320; do
    rm -rf "$work/in" "$work/out"
    mkdir -p "$work/in" "$work/out"
    files=()
    for ((i = 0; i < count; ++i)); do
        cp "$root/tests/data/pie/tank.pie" "$work/in/tank-$i.pie"
        files+=("$work/in/tank-$i.pie")
    done
    start=$EPOCHREALTIME
    "$convert" --to obj -o "$work/out" "${files[@]}" >/dev/null 2>&1
    end=$EPOCHREALTIME
    rm -rf "$work/out" && mkdir "$work/out"
    strace -c -f -o "$work/strace" "$convert" --to obj -o "$work/out" "${files[@]}" >/dev/null 2>&1
    stats=$(awk '$NF ~ /^(stat|lstat|fstat|newfstatat|statx|fstatat64|stat64|lstat64|fstat64)$/ { n += $4 } END { print n + 0 }' "$work/strace")
    growth=$(awk -v a="$stats" -v b="$previous" 'BEGIN { if (b > 0) printf "%.2f x", a / b; else print "-" }')
    printf "%6d %9.3f %11d %8s\n" "$count" "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" "$stats" "$growth"
    previous=$stats
done
