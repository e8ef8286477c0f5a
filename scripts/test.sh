#!/usr/bin/env bash
# Installs what is missing, builds Movara and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${MOVARA_BUILD_DIR:-build}
MOVARA_BUILD_DIR=$build_dir bash scripts/build.sh
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
