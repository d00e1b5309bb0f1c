#!/usr/bin/env bash
# Compares orva-convert with the assimp command-line tool on generated models: for each pair
# the median wall time and peak resident memory of both over alternating runs, and the ratios
# orva / assimp. For an OBJ input it also times a parse-only read of the file by tinyobjloader
# (bench/orva-obj-parse-only), for a glTF input one by tinygltf (bench/orva-gltf-parse-only),
# and gives orva's whole conversion as a multiple of that read's time, beside the read's peak
# memory. assimp is
# only the measuring stick; it is installed here when missing. The table is printed and written
# into bench/README.md between its bench-vs-assimp marks.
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
objParseOnly=$build/bench/orva-obj-parse-only
gltfParseOnly=$build/bench/orva-gltf-parse-only

if [[ ! -x $convert || ! -x $generate || ! -x $objParseOnly || ! -x $gltfParseOnly ]]; then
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
"$convert" "$work/objects.obj" "$work/objects.glb"
"$convert" "$work/objects-160.obj" "$work/objects-160.glb"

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

# pair NAME INPUT OUTPUT ASSIMP_INPUT ASSIMP_OUTPUT: one row of the table.
pair() {
    local name=$1 input=$2 output=$3 assimpInput=$4 assimpOutput=$5
    : >"$work/orva" && : >"$work/assimp" && : >"$work/parse"
    for ((run = 0; run < runs; ++run)); do
        if ((run % 2 == 0)); then
            measure "$work/assimp" assimp export "$assimpInput" "$assimpOutput"
            measure "$work/orva" "$convert" "$input" "$output"
        else
            measure "$work/orva" "$convert" "$input" "$output"
            measure "$work/assimp" assimp export "$assimpInput" "$assimpOutput"
        fi
        case $input in
        *.obj) measure "$work/parse" "$objParseOnly" "$input" ;;
        *.glb | *.gltf) measure "$work/parse" "$gltfParseOnly" "$input" ;;
        esac
    done
    local orvaTime assimpTime orvaMemory assimpMemory parseTime=0 parseMemory=0
    orvaTime=$(median 1 "$work/orva")
    assimpTime=$(median 1 "$work/assimp")
    orvaMemory=$(median 2 "$work/orva")
    assimpMemory=$(median 2 "$work/assimp")
    if [[ -s $work/parse ]]; then
        parseTime=$(median 1 "$work/parse")
        parseMemory=$(median 2 "$work/parse")
    fi
    awk -v n="$name" -v ot="$orvaTime" -v at="$assimpTime" -v om="$orvaMemory" -v am="$assimpMemory" \
        -v pt="$parseTime" -v pm="$parseMemory" -v gltf="$([[ $input == *.gl[bt]* ]] && echo 1)" 'BEGIN {
        parse = "- | - | - | -"
        if (pt > 0)
            parse = sprintf(gltf ? "- | %.3f | %.2f | %.1f" : "%.3f | - | %.2f | %.1f", pt, ot / pt, pm / 1024)
        printf "| %s | %.3f | %.3f | %.3f | %.1f | %.1f | %.3f | %s |\n", n, ot, at, ot / at, om / 1024, am / 1024, om / am, parse
    }'
}

table=$work/table
{
    echo "| pair ($runs runs, medians) | orva s | assimp s | time | orva MiB | assimp MiB | memory | tinyobjloader s | tinygltf s | orva / parse-only | parse-only MiB |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|"
    pair "grid OBJ -> 3DS" "$work/grid.obj" "$work/o-grid.3ds" "$work/grid.obj" "$work/a-grid.3ds"
    pair "grid as one object OBJ -> 3DS" "$work/grid-whole.obj" "$work/o-grid-whole.3ds" "$work/grid-whole.obj" "$work/a-grid-whole.3ds"
    pair "grid OBJ -> OBJ" "$work/grid.obj" "$work/o-grid.obj" "$work/grid.obj" "$work/a-grid.obj"
    pair "40 objects OBJ -> 3DS" "$work/objects.obj" "$work/o-objects.3ds" "$work/objects.obj" "$work/a-objects.3ds"
    pair "160 objects OBJ -> 3DS" "$work/objects-160.obj" "$work/o-objects-160.3ds" "$work/objects-160.obj" "$work/a-objects-160.3ds"
    pair "40 objects OBJ -> glb" "$work/objects.obj" "$work/o-objects.glb" "$work/objects.obj" "$work/a-objects.glb"
    pair "160 objects OBJ -> glb" "$work/objects-160.obj" "$work/o-objects-160.glb" "$work/objects-160.obj" "$work/a-objects-160.glb"
    pair "160 objects OBJ -> OBJ" "$work/objects-160.obj" "$work/o-objects-160.obj" "$work/objects-160.obj" "$work/a-objects-160.obj"
    pair "40 objects glb -> OBJ" "$work/objects.glb" "$work/o-objects-glb.obj" "$work/objects.glb" "$work/a-objects-glb.obj"
    pair "160 objects glb -> OBJ" "$work/objects-160.glb" "$work/o-objects-160-glb.obj" "$work/objects-160.glb" "$work/a-objects-160-glb.obj"
    pair "PIE 3 -> OBJ" "$work/points.pie" "$work/o-points.obj" "$work/points.obj" "$work/a-points.obj"
    pair "OBJ -> PIE 3" "$work/points.obj" "$work/o-points.pie" "$work/points.obj" "$work/a-points.obj"
} | tee "$table"

# The table in bench/README.md, between its marks, is replaced by this run's.
readme=$root/bench/README.md
if grep -q '<!-- bench-vs-assimp -->' "$readme" 2>/dev/null; then
    awk -v table="$table" '
        /<!-- bench-vs-assimp -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
        /<!-- \/bench-vs-assimp -->/ { skip = 0 }
        !skip { print }' "$readme" >"$work/readme" && cat "$work/readme" >"$readme"
fi
