#!/usr/bin/env bash
# Builds the Debian package of ORVA from the optimised build: build/app/orva_VERSION_ARCH.deb.
# Install it with: apt install ./build/app/orva_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset app
cmake --build --preset app
(cd build/app && cpack -G DEB)
ls build/app/orva_*.deb
