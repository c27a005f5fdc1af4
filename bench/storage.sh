#!/usr/bin/env bash
# Collection storage benchmark: open/save/tree figures against copy and VACUUM INTO floors,
# typing latency with "AutoSave" 2 against plain typing, then the start-up of the real program
# on the same 32,767-note collection (wall time until the window has settled, and peak
# memory), median of five starts.
source "$(dirname "$0")/prepare.sh"

QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/storage_bench" "$COLLECTION"

echo
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/autosave_bench" "$COLLECTION"

echo
echo "start-up of quillmark on that collection (offscreen, until the window has settled):"
HOME_DIR=$(mktemp -d)
trap 'rm -rf "$HOME_DIR"' EXIT
times=()
for run in 1 2 3 4 5; do
  out=$(QT_QPA_PLATFORM=offscreen QUILLMARK_HOME="$HOME_DIR" QUILLMARK_EXIT_WHEN_SETTLED=1 \
        /usr/bin/time -f 'peak %M KB' "$BUILD_DIR/src/quillmark" "$(realpath "$COLLECTION")" 2>&1)
  echo "  run $run: $(echo "$out" | grep -E 'settled|peak' | tr '\n' ' ')"
done
