#!/usr/bin/env bash
# Installs what is missing, builds the reader and starts it on the bundled library.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quilloras
exec build/quilloras "$@"
