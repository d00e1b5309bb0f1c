#!/usr/bin/env bash
# The memory of reading a large .glb: the generated 160-object model (1.1 million triangles) as
# an 18 MB .glb, read by `orva-convert --info` (the read alone) and converted to OBJ, 3DS and
# KXM, against a parse-only read of the same file by tinygltf (bench/orva-gltf-parse-only).
# Peak resident memory (GNU time's maximum resident set size), the median of RUNS alternating
# runs each. The read must peak at most at tinygltf's parse-only peak plus orva-convert's
# process floor (its peak describing a one-triangle .glb); the script fails when it does not.
#
#   scripts/bench-glb-read.sh [RUNS]      (default 5; needs the release build)
set -euo pipefail

runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
convert=$build/tools/orva-convert/orva-convert
generate=$build/bench/orva-bench-inputs
parseOnly=$build/bench/orva-gltf-parse-only
if [[ ! -x $convert || ! -x $generate || ! -x $parseOnly ]]; then
    echo "bench-glb-read: build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$generate" "$work" >/dev/null
"$convert" objects-160.obj model.glb
"$convert" "$root/tests/data/gltf/quad.glb" tiny.glb

# peak NAME COMMAND...: appends the run's seconds and peak KiB to NAME.
peak() {
    local into=$1
    shift
    local start=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o time.txt "$@" >/dev/null 2>stderr.txt || {
        echo "bench-glb-read: failed: $*" >&2
        cat stderr.txt >&2
        exit 1
    }
    echo "$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.6f", e - s }') $(tail -n 1 time.txt)" >>"$into"
}

median() {
    cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

names=(parse floor info obj 3ds kxm)
for name in "${names[@]}"; do : >"$name"; done
for ((run = 0; run < runs; ++run)); do
    peak parse "$parseOnly" model.glb
    peak floor "$convert" --info tiny.glb
    peak info "$convert" --info model.glb
    peak obj "$convert" model.glb out.obj
    peak 3ds "$convert" model.glb out.3ds
    peak kxm "$convert" model.glb out.kxm
done

parse=$(median 2 parse)
floor=$(median 2 floor)
echo "| run ($runs runs, medians) | s | peak MiB |"
echo "|---|---|---|"
row() {
    awk -v n="$1" -v s="$(median 1 "$2")" -v kb="$(median 2 "$2")" 'BEGIN { printf "| %s | %.3f | %.1f |\n", n, s, kb / 1024 }'
}
row "tinygltf parse-only" parse
row "orva-convert --info, one triangle (the floor)" floor
row "orva-convert --info" info
row "orva-convert to OBJ" obj
row "orva-convert to 3DS" 3ds
row "orva-convert to KXM" kxm
info=$(median 2 info)
awk -v i="$info" -v p="$parse" -v f="$floor" 'BEGIN {
    printf "read: %.1f MiB, bound (parse-only + floor): %.1f MiB\n", i / 1024, (p + f) / 1024
    exit !(i <= p + f)
}' || {
    echo "bench-glb-read: the read peaks above tinygltf's parse-only peak plus the floor" >&2
    exit 1
}
