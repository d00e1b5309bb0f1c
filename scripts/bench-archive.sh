#!/usr/bin/env bash
# orva-convert -r over a mod archive against the same tree unpacked: a tree of COUNT PIE models
# (the test fixtures, default 300) in a mod's folders, packed deflated with zip under the
# game's suffix, converted to OBJ both ways. Prints the median wall time of RUNS runs of each
# (default 5), the peak memory of each (GNU time's resident set) against the bound an archive's
# read keeps to, 10 x the archive's size + 100 MiB, and checks that both write the same files.
#
#   scripts/bench-archive.sh [COUNT] [RUNS] [ORVA_CONVERT]    (default: the release build's)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-300}
runs=${2:-5}
convert=${3:-$root/build/release/tools/orva-convert/orva-convert}
if [[ ! -x $convert ]]; then
    echo "bench-archive: build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t fixtures < <(find "$root/tests/data/pie" -maxdepth 1 -name '*.pie' | sort)
folders=(components/bodies components/weapons components/prop structs effects)
for ((i = 0; i < count; ++i)); do
    folder=$work/tanks/${folders[i % ${#folders[@]}]}
    mkdir -p "$folder"
    cp "${fixtures[i % ${#fixtures[@]}]}" "$folder/model-$i.pie"
done
mkdir -p "$work/tanks/texpages"
(cd "$work/tanks" && zip -qr -9 "$work/tanks.wz" .)
archive_bytes=$(stat -c %s "$work/tanks.wz")

# Median seconds of the runs of one conversion, into the folder given.
median_seconds() {
    local input=$1 output=$2 times=()
    for ((run = 0; run < runs; ++run)); do
        rm -rf "$output"
        local start=$EPOCHREALTIME
        "$convert" --to obj -r "$input" -o "$output" >/dev/null 2>&1 || true
        local end=$EPOCHREALTIME
        times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')")
    done
    printf "%s\n" "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

peak_kib() {
    rm -rf "$2"
    /usr/bin/time -f %M -o "$work/time" "$convert" --to obj -r "$1" -o "$2" >/dev/null 2>&1 || true
    cat "$work/time"
}

tree_seconds=$(median_seconds "$work/tanks" "$work/out-tree")
archive_seconds=$(median_seconds "$work/tanks.wz" "$work/out-archive")
tree_kib=$(peak_kib "$work/tanks" "$work/out-tree")
archive_kib=$(peak_kib "$work/tanks.wz" "$work/out-archive")
bound_kib=$(( (10 * archive_bytes + 100 * 1024 * 1024) / 1024 ))

echo "$count models, archive $archive_bytes bytes, $runs runs"
printf "%-10s %9s %9s\n" "input" "seconds" "peak MiB"
printf "%-10s %9s %9.1f\n" "tree" "$tree_seconds" "$(awk -v k="$tree_kib" 'BEGIN { print k / 1024 }')"
printf "%-10s %9s %9.1f\n" "archive" "$archive_seconds" "$(awk -v k="$archive_kib" 'BEGIN { print k / 1024 }')"
echo "archive / tree: $(awk -v a="$archive_seconds" -v t="$tree_seconds" 'BEGIN { printf "%.2f", a / t }')," \
     "peak within the bound of $((bound_kib / 1024)) MiB: $([ "$archive_kib" -le "$bound_kib" ] && echo yes || echo NO)"
if diff -r "$work/out-tree/tanks" "$work/out-archive/tanks" >/dev/null; then
    echo "both wrote the same files"
else
    echo "bench-archive: the archive's outputs differ from the tree's" >&2
    exit 1
fi
