#!/usr/bin/env bash
# Compares orva-convert with the assimp command-line tool on generated models: for each pair
# the median wall time and peak resident memory of both over alternating runs, and the ratios
# orva / assimp. assimp is only the measuring stick; it is installed here when missing.
#
#   scripts/bench-vs-assimp.sh [RUNS]      (default 7; needs the release build)
#
# assimp reads no PIE files, so the PIE pairs are measured against assimp converting the same
# model as OBJ to OBJ.
set -euo pipefail

runs=${1:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
convert=$build/tools/orva-convert/orva-convert
generate=$build/bench/orva-bench-inputs

if [[ ! -x $convert || ! -x $generate ]]; then
    echo "bench-vs-assimp: build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi
if ! command -v assimp >/dev/null; then
    if [[ $(id -u) -eq 0 ]]; then
        apt-get install -y assimp-utils >/dev/null
    else
        sudo apt-get install -y assimp-utils >/dev/null
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generate" "$work"
"$convert" "$work/points.pie" "$work/points.obj"

# measure FILE COMMAND...: appends "seconds kilobytes" of one run to FILE. The wall time is
# taken to the microsecond around the whole process: GNU time's own counts in steps of 10 ms,
# as coarse as the differences measured here.
# Each run starts after a sync: orva-convert makes its output durable before it replaces the
# old file, and that flush would otherwise also write back what the run before it left in the
# page cache.
measure() {
    local into=$1
    shift
    sync
    local start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
        echo "bench-vs-assimp: failed: $*" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    local end=$EPOCHREALTIME
    echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f", e - s }') $(tail -n 1 "$work/time")" >>"$into"
}

# median COLUMN FILE
median() {
    cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# pair NAME INPUT OUTPUT ASSIMP_INPUT ASSIMP_OUTPUT
pair() {
    local name=$1 input=$2 output=$3 assimpInput=$4 assimpOutput=$5
    : >"$work/orva" && : >"$work/assimp"
    for ((run = 0; run < runs; ++run)); do
        if ((run % 2 == 0)); then
            measure "$work/assimp" assimp export "$assimpInput" "$assimpOutput"
            measure "$work/orva" "$convert" "$input" "$output"
        else
            measure "$work/orva" "$convert" "$input" "$output"
            measure "$work/assimp" assimp export "$assimpInput" "$assimpOutput"
        fi
    done
    local orvaTime assimpTime orvaMemory assimpMemory
    orvaTime=$(median 1 "$work/orva")
    assimpTime=$(median 1 "$work/assimp")
    orvaMemory=$(median 2 "$work/orva")
    assimpMemory=$(median 2 "$work/assimp")
    awk -v n="$name" -v ot="$orvaTime" -v at="$assimpTime" -v om="$orvaMemory" -v am="$assimpMemory" 'BEGIN {
        printf "%-22s %8.3f %8.3f %7.3f %9.1f %9.1f %7.3f\n", n, ot, at, (at > 0 ? ot / at : 0), om / 1024, am / 1024, om / am
    }'
}

printf "%-22s %8s %8s %7s %9s %9s %7s\n" "pair ($runs runs)" "orva s" "assimp s" "time" "orva MiB" "assimp MiB" "memory"
pair "grid OBJ -> 3DS" "$work/grid.obj" "$work/o-grid.3ds" "$work/grid.obj" "$work/a-grid.3ds"
pair "grid OBJ -> OBJ" "$work/grid.obj" "$work/o-grid.obj" "$work/grid.obj" "$work/a-grid.obj"
pair "40 objects OBJ -> 3DS" "$work/objects.obj" "$work/o-objects.3ds" "$work/objects.obj" "$work/a-objects.3ds"
pair "PIE 3 -> OBJ" "$work/points.pie" "$work/o-points.obj" "$work/points.obj" "$work/a-points.obj"
pair "OBJ -> PIE 3" "$work/points.obj" "$work/o-points.pie" "$work/points.obj" "$work/a-points.obj"
