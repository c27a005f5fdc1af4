# Sourced by the collection benchmarks: installs what is missing, builds, and names the build
# folder (BUILD_DIR) and the benchmark collection (COLLECTION, generated on first use).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/deps.sh --test >/dev/null
bash scripts/build.sh >/dev/null
BUILD_DIR=${BUILD_DIR:-build}
DATA=${BENCH_DATA:-$BUILD_DIR/bench-data}
mkdir -p "$DATA"
COLLECTION="$DATA/bench-32767.qmk"
