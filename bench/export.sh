#!/usr/bin/env bash
# Print & Export benchmark (see README.md, "Benchmarks"): exporting the 32,767-note benchmark
# collection against reading and converting every note in a plain loop, the window's
# responsiveness and peak memory meanwhile, quillmark-cli export, and the print preview of
# 500 notes.
#   bench/export.sh [--runs N]
source "$(dirname "$0")/prepare.sh"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD_DIR/bench/export_bench" \
  --cli "$BUILD_DIR/src/quillmark-cli" "$@" "$COLLECTION"
