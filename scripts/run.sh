#!/usr/bin/env bash
# Installs what is missing, builds Quillmark and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec "${BUILD_DIR:-build}/src/quillmark" "$@"
