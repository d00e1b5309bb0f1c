#!/usr/bin/env bash
# Installs what is missing, builds ORVA with its tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset dev
cmake --build --preset dev

# The core tests again with address and undefined-behaviour sanitizers: readers of files from
# anywhere must not read or write out of bounds.
cmake --preset asan
cmake --build --preset asan
ctest --test-dir build/asan --output-on-failure -L core -j "$(nproc)"

# Every fuzz target once over its seeds and the inputs it found faults with before (no timed
# fuzzing: scripts/fuzz.sh does that).
if command -v clang++ >/dev/null; then
  cmake --preset fuzz
  cmake --build --preset fuzz
  source scripts/fuzztargets.sh
  for target in "${fuzz_targets[@]}"; do
    mapfile -t inputs < <(fuzz_inputs "$target")
    build/fuzz/fuzz/fuzz_"$target" -runs=0 -timeout=5 -rss_limit_mb=512 "${inputs[@]}"
  done
fi

# The GL tests check real pixels from Mesa's software renderer.
export LIBGL_ALWAYS_SOFTWARE=1
run_ctest() {
  ctest --test-dir build/dev --output-on-failure -j "$(nproc)" "$@"
}
if [ -n "${DISPLAY:-}" ]; then
  run_ctest "$@"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f run_ctest); run_ctest $*"
fi
