#!/usr/bin/env bash
# Builds the game and runs it; extra arguments go to flagline.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target flagline
exec "./$BUILD_DIR/flagline" "$@"
