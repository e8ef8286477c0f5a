#!/usr/bin/env bash
# Configures and builds Movara into build/ (or $MOVARA_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${MOVARA_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${MOVARA_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build_dir" -j"$(nproc)"
