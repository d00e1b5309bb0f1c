#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for SECONDS (default 600), all at once. Working
# corpora and whatever a target finds stay in fuzz/corpus-work/ (ignored by git), so a later run
# goes on from there. Prints each target's executions and coverage and every crash, hang, leak
# or out-of-memory input; exits with 1 when any target found one.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     TARGET: a folder of fuzz/corpus (pie, ...), readers or archive
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzztargets.sh

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${fuzz_targets[@]}")

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=fuzz/corpus-work
for target in "${targets[@]}"; do
  mkdir -p "$work/$target" "$work/$target-findings"
  mapfile -t seeds < <(fuzz_inputs "$target")
  dictionary=()
  [ ! -f "fuzz/$target.dict" ] || dictionary=(-dict="fuzz/$target.dict")
  build/fuzz/fuzz/fuzz_"$target" "$work/$target" "${seeds[@]}" \
    "${dictionary[@]}" -timeout=5 -rss_limit_mb=512 -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$work/$target-findings/" >"$work/$target.log" 2>&1 &
done
wait || true

found=0
for target in "${targets[@]}"; do
  log="$work/$target.log"
  executions=$(grep -ao '^stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  coverage=$(grep -aE '^#[0-9]+' "$log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9]*[a-zA-Z]*' || echo "cov: ?")
  echo "$target: $executions executions, $coverage (edges, features, corpus in $work/$target)"
  for finding in "$work/$target-findings"/*; do
    [ -e "$finding" ] || continue
    found=1
    echo "  found: $finding"
  done
  if grep -qaE '^==[0-9]+==ERROR|^SUMMARY|deadly signal|Test unit written' "$log"; then
    found=1
    grep -aE '^==[0-9]+==ERROR|^SUMMARY|^saved as|Test unit written' "$log" | sed 's/^/  /'
  fi
done
exit "$found"
