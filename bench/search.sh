#!/usr/bin/env bash
# Search All Notes benchmark on the 32,767-note collection of bench/storage.sh: index build and
# check, query latency (first hits and whole list), and the open and keystroke figures with and
# without the search engine, measured in the same run. Extra arguments go to search_bench
# (--runs N).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test >/dev/null
bash scripts/build.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
DATA=${BENCH_DATA:-$BUILD_DIR/bench-data}
mkdir -p "$DATA"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/search_bench" "$DATA/bench-32767.qmk" "$@"
