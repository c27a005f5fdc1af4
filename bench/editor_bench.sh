#!/usr/bin/env bash
# Builds and runs the editor benchmarks (see README.md, "Benchmarks").
#   bench/editor_bench.sh [BUILD_DIR] [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-bench}
shift || true
command -v unrtf >/dev/null || { echo "unrtf is needed (scripts/deps.sh --test)"; exit 1; }
[ -f "$BUILD_DIR/CMakeCache.txt" ] ||
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j2 --target editor_bench quillmark-cli
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD_DIR/bench/editor_bench" \
  --cli "$BUILD_DIR/src/quillmark-cli" "$@"
