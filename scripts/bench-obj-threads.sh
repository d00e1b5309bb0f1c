#!/usr/bin/env bash
# Whether the OBJ reader's threads pay: the generated 40- and 160-object models
# (orva-bench-inputs) converted to 3DS by each program given, on two processors (taskset -c
# 0-1) and on all of them, in runs that alternate between the programs. For each it prints the
# median and the least wall time (the least is the one other work on the machine disturbed
# least), the median processor time (user and system) and peak resident memory. Give it builds
# that differ in their threads (main before a change and after it, say); a program may be a
# script that starts orva-convert as it wants. The outputs are written in memory (/dev/shm when
# there is one), so that no disk sync is timed. BENCH_CPUS names other processor sets
# ("0-1 0-3", say).
#
#   scripts/bench-obj-threads.sh [RUNS] NAME=ORVA_CONVERT...     (default 7 runs; release builds)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=7
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    runs=$1
    shift
fi
if (($# == 0)); then
    set -- "this=$root/build/release/tools/orva-convert/orva-convert"
fi
generate=$root/build/release/bench/orva-bench-inputs
if [[ ! -x $generate ]]; then
    echo "bench-obj-threads: build first: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi
names=() programs=()
for named in "$@"; do
    if [[ $named != *=* || ! -x ${named#*=} ]]; then
        echo "bench-obj-threads: not NAME=PROGRAM: $named" >&2
        exit 1
    fi
    names+=("${named%%=*}")
    programs+=("${named#*=}")
done

memory=/dev/shm
[[ -d $memory && -w $memory ]] || memory=${TMPDIR:-/tmp}
work=$(mktemp -d "$memory/bench-obj-threads.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$generate" "$work" >/dev/null
all=$(($(nproc --all) - 1))
read -r -a cpuSets <<<"${BENCH_CPUS:-0-1 0-$all}"

# measure INTO CPUS PROGRAM INPUT: appends "seconds cpu-seconds kilobytes" of one run. The wall
# time is taken to the microsecond around the whole process (GNU time's counts in steps of 10 ms).
measure() {
    local into=$1 cpus=$2 program=$3 input=$4 start end
    start=$EPOCHREALTIME
    /usr/bin/time -f "%U %S %M" -o "$work/time" taskset -c "$cpus" "$program" "$input" "$work/out.3ds" \
        >/dev/null 2>"$work/stderr" || {
        echo "bench-obj-threads: failed: $program $input" >&2
        cat "$work/stderr" >&2
        exit 1
    }
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" '{ printf "%.6f %.3f %s\n", e - s, $1 + $2, $3 }' "$work/time" >>"$into"
}

# median COLUMN FILE
median() {
    cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "| model | processors | program | wall s | least wall s | cpu s | MiB |"
echo "|---|---|---|---|---|---|---|"
for model in objects objects-160; do
    for cpus in "${cpuSets[@]}"; do
        for i in "${!programs[@]}"; do : >"$work/runs.$i"; done
        for ((run = 0; run < runs; ++run)); do
            # Each run in another order, so that no program always follows the same one.
            for k in "${!programs[@]}"; do
                i=$(((k + run) % ${#programs[@]}))
                measure "$work/runs.$i" "$cpus" "${programs[$i]}" "$work/$model.obj"
            done
        done
        for i in "${!programs[@]}"; do
            awk -v m="$model" -v c="$cpus" -v n="${names[$i]}" -v w="$(median 1 "$work/runs.$i")" \
                -v l="$(sort -g "$work/runs.$i" | head -n 1 | cut -d' ' -f1)" \
                -v u="$(median 2 "$work/runs.$i")" -v k="$(median 3 "$work/runs.$i")" \
                'BEGIN { printf "| %s | %s | %s | %.3f | %.3f | %.3f | %.1f |\n", m, c, n, w, l, u, k / 1024 }'
        done
    done
done
