#!/usr/bin/env bash
# Large models through glTF, timed: the generated 160-object OBJ (1.1 million triangles) saved as
# .glb, as .gltf and as .gltf with its .bin beside it, and the generated 640-object .glb (4.5
# million triangles), each converted to OBJ, PIE, 3DS, KXM and .glb. Every output must hold every
# triangle: those from the 160-object files must be byte for byte what converting the OBJ itself
# gives, those from the 640-object .glb must hold its number of triangles. Each run's wall time
# and peak resident memory are printed beside the bound a read of its input keeps to,
# 10 n + 100 MiB; the script fails when a check fails or a run passes the bound.
#
#   scripts/bench-gltf-large.sh      (needs the release build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
convert=$build/tools/orva-convert/orva-convert
generate=$build/bench/orva-bench-inputs
if [[ ! -x $convert || ! -x $generate ]]; then
    echo "bench-gltf-large: build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$generate" "$work"
failed=0

# run INPUT_BYTES COMMAND...: one row of the table, the command's time and peak memory against the
# bound for its input.
run() {
    local inputBytes=$1
    shift
    local start=$EPOCHREALTIME
    if ! /usr/bin/time -f "%M" -o time.txt "$@" >/dev/null 2>stderr.txt; then
        echo "bench-gltf-large: failed: $*" >&2
        cat stderr.txt >&2
        exit 1
    fi
    local end=$EPOCHREALTIME
    awk -v c="${*:2}" -v s="$start" -v e="$end" -v kb="$(tail -n 1 time.txt)" -v n="$inputBytes" 'BEGIN {
        bound = (10 * n + 100 * 1048576) / 1048576
        printf "| %s | %.2f | %.0f | %.0f | %s |\n", c, e - s, kb / 1024, bound, kb / 1024 <= bound ? "yes" : "NO"
    }'
    if (($(tail -n 1 time.txt) * 1024 > 10 * inputBytes + 100 * 1048576)); then
        failed=1
    fi
}

triangles() {
    "$convert" --info "$1" | awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^triangles/) total += $(i - 1) } END { print total + 0 }'
}

check() {
    if ! "$@"; then
        echo "bench-gltf-large: check failed: $*" >&2
        failed=1
    fi
}

formats=(obj pie 3ds kxm glb)
echo "| run | s | peak MiB | bound MiB | within |"
echo "|---|---|---|---|---|"
for format in "${formats[@]}"; do
    run "$(stat -c %s objects-160.obj)" "$convert" objects-160.obj "direct.$format"
done
run "$(stat -c %s objects-160.obj)" "$convert" objects-160.obj model.gltf
# The same file with its buffer beside it, as editors write .gltf.
python3 - <<'EOF'
import base64, json
document = json.load(open("model.gltf"))
buffer = document["buffers"][0]
open("model-bin.bin", "wb").write(base64.b64decode(buffer["uri"].split(",", 1)[1]))
buffer["uri"] = "model-bin.bin"
json.dump(document, open("model-bin.gltf", "w"))
EOF
cp direct.glb model.glb
for input in model.glb model.gltf model-bin.gltf; do
    bytes=$(stat -c %s "$input")
    [[ $input == model-bin.gltf ]] && bytes=$((bytes + $(stat -c %s model-bin.bin)))
    for format in "${formats[@]}"; do
        run "$bytes" "$convert" "$input" "${input%.*}-${input##*.}.$format"
        check cmp -s "direct.$format" "${input%.*}-${input##*.}.$format"
    done
done

expected=$(triangles objects-640.glb)
for format in "${formats[@]}"; do
    run "$(stat -c %s objects-640.glb)" "$convert" objects-640.glb "large.$format"
    check test "$(triangles "large.$format")" -eq "$expected"
    [[ $format == glb ]] && check cmp -s objects-640.glb large.glb
done
echo "objects-160: $(triangles objects-160.obj) triangles in every output; objects-640: $expected"
exit $failed
