#!/usr/bin/env bash
# Counts the instructions of a fixed headless battle (the battle benchmark's
# scenario: 40 allies, every fourth a tank, against 60 enemies; seed 3, 1/60 s
# frames, 60 game seconds) under callgrind, and prints one figure per engine
# phase. Instruction counts hold still on a busy machine, so a change of a few
# per cent is a real one. Slow (a minute or two); not part of CI.
#   scripts/callgrind.sh                      the fixed battle
#   scripts/callgrind.sh ALLIES ENEMIES SECS  another size
#   KEEP=1 scripts/callgrind.sh               leaves callgrind.out.battle for kcachegrind
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-rel}
JOBS=${JOBS:-3}
allies=${1:-40}
enemies=${2:-60}
seconds=${3:-60}
command -v valgrind >/dev/null || { echo "valgrind is missing (scripts/setup.sh installs it)" >&2; exit 1; }
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLAGLINE_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target bench_game_battle_run >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# Only engine frames are counted: setting up the field and its navigation mesh is not.
valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" --toggle-collect='fl::Engine::Tick(float)' \
  "$BUILD_DIR/bench/bench_game_battle_run" "$allies" "$enemies" "$seconds" >"$out/run.txt" 2>"$out/valgrind.txt" || {
  cat "$out/valgrind.txt" >&2
  exit 1
}
callgrind_annotate --inclusive=yes --threshold=100 "$out/callgrind.out" >"$out/annotate.txt"
[[ -n "${KEEP:-}" ]] && cp "$out/callgrind.out" callgrind.out.battle

python3 - "$out" <<'PY'
import os, re, sys

out = sys.argv[1]
text = open(os.path.join(out, "annotate.txt")).read()
run = open(os.path.join(out, "run.txt")).read().strip()


def count(line):
    return int(line.split()[0].replace(",", ""))


totals = [count(l) for l in text.splitlines() if "PROGRAM TOTALS" in l]
total = totals[0] if totals else 0
inclusive = {}
for line in text.splitlines():
    m = re.match(r"\s*([0-9,]+)\s+\([^)]*\)\s+\S*?:(fl::[^ ]+)", line)
    if m:
        name = re.sub(r"\(.*", "", m.group(2))
        inclusive[name] = inclusive.get(name, 0) + int(m.group(1).replace(",", ""))

phases = [
    ("total (every engine frame)", None),
    ("navigation", ["fl::NavigationWorld::OnUpdate"]),
    ("physics", ["fl::PhysicsWorld::OnFixedStep"]),
    ("game update (fixed, frame, late)", ["fl::World::FixedUpdateAll", "fl::World::UpdateAll", "fl::World::LateUpdateAll"]),
    ("animation", ["fl::AnimationSystem::OnUpdate"]),
]
print(run)
print(f"{'phase':34} {'instructions':>16} {'share':>7}")
for label, names in phases:
    n = total if names is None else sum(inclusive.get(f, 0) for f in names)
    share = 100.0 * n / total if total else 0.0
    print(f"{label:34} {n:16,d} {share:6.1f}%")
PY
