#!/usr/bin/env bash
# Builds the game and runs it; extra arguments go to flagline. The build stays
# quiet unless it fails (its output is kept in $BUILD_DIR/play-build.log).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
mkdir -p "$BUILD_DIR"
log="$BUILD_DIR/play-build.log"
if ! { cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target flagline; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "play.sh: the build failed (log: $log)" >&2
  exit 1
fi
exec "./$BUILD_DIR/flagline" "$@"
