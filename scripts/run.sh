#!/usr/bin/env bash
# Installs what is missing, builds the optimised program (no tests, no benchmarks) and starts it,
# with the model file given, if any.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset app
cmake --build --preset app

exec build/app/ui/orva "$@"
