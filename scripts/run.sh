#!/usr/bin/env bash
# Installs what is missing, builds Movara and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
MOVARA_BUILD_DIR=${MOVARA_BUILD_DIR:-build} bash scripts/build.sh
exec "${MOVARA_BUILD_DIR:-build}/src/app/movara" "$@"
