#!/usr/bin/env bash
# Installs what is missing, builds Quillmark and runs every test.
# Tests labelled "x11" run against a private Xvfb display with a window manager and a tray.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
bash scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# Pick a free display number and start a real X server for the window, tray and focus tests.
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUM=$n; break; }
done
Xvfb ":$DISPLAY_NUM" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$DISPLAY_NUM"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
tint2 >/dev/null 2>&1 &
pids+=($!)

cd "$BUILD_DIR"
ctest --output-on-failure -j"$(nproc)" "$@"
