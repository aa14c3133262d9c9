#!/usr/bin/env bash
# Photographs level 1 (seed 7) for the README: one autopilot run shot at the level
# start, the base half built, a fight seen from the fight pad, a flag capture and
# the win screen, and one short run paused with Escape. Writes docs/images/*.png.
# Times are seconds since start (unscaled), as --at counts them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
bin="./$BUILD_DIR/flagline"
[ -x "$bin" ] || { echo "photos.sh: build flagline first (scripts/play.sh builds it)" >&2; exit 1; }
out=docs/images
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
common=(--headless --fast --seed 7 --no-network)

"$bin" "${common[@]}" --autoplay --levels 1 --data-dir "$tmp/bot" --screenshot "$tmp/level1.png" --at 6,30,38,65,130 >/dev/null
mv "$tmp/level1-6s.png" "$out/level1-start.png"
mv "$tmp/level1-30s.png" "$out/level1-base.png"
mv "$tmp/level1-38s.png" "$out/level1-fight.png"
mv "$tmp/level1-65s.png" "$out/level1-flag.png"
mv "$tmp/level1-130s.png" "$out/level1-win.png"

# Play from the title, then Escape opens the pause menu.
cat >"$tmp/pause.txt" <<'SCRIPT'
2.6 tap 270 750
8.0 key_down escape
8.1 key_up escape
SCRIPT
"$bin" "${common[@]}" --data-dir "$tmp/pause" --input-script "$tmp/pause.txt" --screenshot "$out/level1-pause.png" --at 9 >/dev/null
"$bin" "${common[@]}" --data-dir "$tmp/title" --screenshot "$out/title.png" --at 2.5 >/dev/null
echo "photos.sh: wrote $(ls "$out"/*.png | wc -l) pictures to $out"
