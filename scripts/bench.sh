#!/usr/bin/env bash
# Builds the Release benchmarks and prints each speed figure of the game next to
# its target: every ratio comes from one run of the benchmark that measures both
# of its sides.
#   scripts/bench.sh            all figures
#   QUICK=1 scripts/bench.sh    skips the slow battle benchmark and the windowed run
#   FRAME_STATS=F scripts/bench.sh   takes the draw and work-time figures from an
#                               earlier --stats file F instead of the windowed run
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-rel}
JOBS=${JOBS:-3}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLAGLINE_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target flagline bench_core bench_physics bench_nav bench_game_battle >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

"$BUILD_DIR/bench/bench_core" --benchmark_filter='BM_UpdateDispatchVsBareVirtual' \
  --benchmark_format=json >"$out/core.json" 2>/dev/null
"$BUILD_DIR/bench/bench_physics" --benchmark_filter='BM_OverlapSphere/(200|8000)$' \
  --benchmark_format=json >"$out/physics.json" 2>/dev/null
"$BUILD_DIR/bench/bench_nav" --benchmark_filter='BM_CrowdFrame/(100|1000)/' \
  --benchmark_format=json >"$out/nav.json" 2>/dev/null
if [[ -z "${QUICK:-}" ]]; then
  "$BUILD_DIR/bench/bench_game_battle" --benchmark_filter='BM_Battle/(40/60|1000/1000)/' \
    --benchmark_format=json >"$out/battle.json" 2>/dev/null
fi

# The six-level headless run, timed on the wall clock; its saves in a fresh data
# directory made under $1.
campaign() {
  local name=$1 data start end
  data=$(mktemp -d -p "$2")
  start=$(date +%s.%N)
  "$BUILD_DIR/flagline" --headless --autoplay --levels 6 --seed 7 --fast --no-network --data-dir "$data" \
    >"$out/$name.txt" 2>/dev/null
  end=$(date +%s.%N)
  rm -rf "$data"
  echo "$start $end" >"$out/$name.time"
}
campaign campaign "${TMPDIR:-/tmp}"
# Again with the saves in memory, where there is a tmpfs: what is left is the
# simulation's time without the disk's syncs of the saved progress.
if [[ -d /dev/shm && -w /dev/shm ]]; then campaign campaign-mem /dev/shm; fi

# Draw calls and work time of battle frames: the same six levels in a window on
# the software rasteriser (the offscreen video driver draws with it here), every
# frame's figures in a --stats file, summed up by scripts/frame-stats.py.
stats=${FRAME_STATS:-}
if [[ -z "$stats" && -z "${QUICK:-}" ]]; then
  stats="$out/frames.csv"
  data=$(mktemp -d)
  "$BUILD_DIR/flagline" --autoplay --levels 6 --seed 7 --fast --no-network --data-dir "$data" --stats "$stats" \
    >/dev/null 2>&1 || true
  rm -rf "$data"
fi
if [[ -n "$stats" ]]; then
  python3 scripts/frame-stats.py --json "$stats" >"$out/frames.json" || rm -f "$out/frames.json"
fi

python3 - "$out" <<'EOF'
import json, os, re, sys

out = sys.argv[1]


def bench(name):
    path = os.path.join(out, name + ".json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"]}


def entry(results, name):
    """The result named `name` or `name/<arguments>` (so "X/100" never takes "X/1000")."""
    return next((v for n, v in results.items() if n == name or n.startswith(name + "/")), None)


rows = []


def row(figure, value, target, ok, how):
    rows.append((figure, value, target, "yes" if ok else ("NO" if ok is not None else "-"), how))


core = bench("core")
d = core.get("BM_UpdateDispatchVsBareVirtual/10000")
if d:
    row("Update dispatch vs bare virtual loop, 10,000 behaviours",
        f"{d['ratio']:.2f}x ({d['ns_dispatch']:.2f} vs {d['ns_bare']:.2f} ns)", "<= 1.5x", d["ratio"] <= 1.5,
        "bench_core BM_UpdateDispatchVsBareVirtual")

battle = bench("battle")
small = entry(battle, "BM_Battle/40/60")
large = entry(battle, "BM_Battle/1000/1000")
if small and large:
    r = large["unit_us"] / small["unit_us"]
    row("battle cost per unit, 2,000 vs 100 units", f"{r:.2f}x ({large['unit_us']:.2f} vs {small['unit_us']:.2f} us)",
        "<= 1.3x", r <= 1.3, "bench_game_battle BM_Battle")
else:
    row("battle cost per unit, 2,000 vs 100 units", "skipped (QUICK)", "<= 1.3x", None, "bench_game_battle BM_Battle")



def campaign(name, figure):
    time_path = os.path.join(out, name + ".time")
    if not os.path.exists(time_path):
        return
    with open(time_path) as f:
        start, end = map(float, f.read().split())
    with open(os.path.join(out, name + ".txt")) as f:
        summary = f.read()
    game_seconds = sum(float(s) for s in re.findall(r"game seconds ([0-9.]+)", summary))
    won = len(re.findall(r"^level \d+ .* won:", summary, re.M))
    wall = end - start
    speed = game_seconds / wall if wall > 0 else 0
    row(figure, f"{speed:.0f}x ({game_seconds:.0f} game s in {wall:.2f} s, {won}/6 won)", ">= 500x",
        speed >= 500 and won == 6, "flagline --headless --autoplay --levels 6 --seed 7 --fast")


campaign("campaign", "headless 6-level autopilot, game seconds per wall second")
campaign("campaign-mem", "the same, saves on a tmpfs (no disk syncs)")

physics = bench("physics")
a = entry(physics, "BM_OverlapSphere/200")
b = entry(physics, "BM_OverlapSphere/8000")
if a and b:
    r = b["ns_per_query"] / a["ns_per_query"]
    row("OverlapSphere per query, 8,000 vs 200 colliders",
        f"{r:.2f}x ({b['ns_per_query'] * 1e9:.0f} vs {a['ns_per_query'] * 1e9:.0f} ns)", "<= 1.5x", r <= 1.5,
        "bench_physics BM_OverlapSphere")

nav = bench("nav")
a = entry(nav, "BM_CrowdFrame/100")
b = entry(nav, "BM_CrowdFrame/1000")
if a and b:
    r = b["per_agent"] / a["per_agent"]
    row("crowd cost per agent, 1,000 vs 100 agents",
        f"{r:.2f}x ({b['per_agent'] * 1e6:.2f} vs {a['per_agent'] * 1e6:.2f} us)", "<= 1.3x", r <= 1.3,
        "bench_nav BM_CrowdFrame")

frames_path = os.path.join(out, "frames.json")
how = "flagline --autoplay --levels 6 --seed 7 --fast --stats F (offscreen window), scripts/frame-stats.py F"
if os.path.exists(frames_path):
    with open(frames_path) as f:
        fs = json.load(f)
    med, top = fs["draw_calls_median"], fs["draw_calls_max"]
    p = fs["draws_by_pass_median"]
    row("draw calls in a full battle frame",
        f"median {med:g}, max {top:g} (shadow {p['shadow']:g}, opaque {p['opaque']:g}, "
        f"transparent {p['transparent']:g}, 2D {p['2d']:g}; {fs['battle_frames']} frames)",
        "median <= 30, max <= 40", med <= 30 and top <= 40, how)
    row("battle frame work time, window on the software rasteriser",
        f"p95 {fs['work_ms_p95']:.1f} ms, median {fs['work_ms_median']:.1f} ms "
        f"({100 * fs['work_over_16_7ms_share']:.0f} % over 16.7 ms)", "p95 <= 16.7 ms",
        fs["work_ms_p95"] <= 1000.0 / 60.0, how)
else:
    row("draw calls in a full battle frame", "skipped (QUICK)", "median <= 30, max <= 40", None, how)
    row("battle frame work time, window on the software rasteriser", "skipped (QUICK)", "p95 <= 16.7 ms", None, how)

w = [max(len(r[i]) for r in rows) for i in range(4)]
head = ("figure", "measured", "target", "met")
w = [max(w[i], len(head[i])) for i in range(4)]
print("  ".join(h.ljust(w[i]) for i, h in enumerate(head)) + "  how")
for r in rows:
    print("  ".join(r[i].ljust(w[i]) for i in range(4)) + "  " + r[4])
EOF
