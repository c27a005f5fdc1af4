#!/usr/bin/env bash
# Print & Export benchmark (see README.md, "Benchmarks"): exporting the 32,767-note benchmark
# collection against reading and converting every note in a plain loop, the window's
# responsiveness and peak memory meanwhile, quillmark-cli export, and the print preview of
# 500 notes.
#   bench/export.sh [--runs N]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test >/dev/null
bash scripts/build.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
DATA=${BENCH_DATA:-$BUILD_DIR/bench-data}
mkdir -p "$DATA"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD_DIR/bench/export_bench" \
  --cli "$BUILD_DIR/src/quillmark-cli" "$@" "$DATA/bench-32767.qmk"
