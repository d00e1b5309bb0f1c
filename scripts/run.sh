#!/usr/bin/env bash
# Installs what is missing, builds ORVA in release mode and starts the desktop program, with
# the model file given, if any.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake --preset release
cmake --build --preset release

exec build/release/ui/orva "$@"
