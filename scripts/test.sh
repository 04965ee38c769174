#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test (offscreen Qt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
export QT_QPA_PLATFORM=offscreen
ctest --preset default "$@"
