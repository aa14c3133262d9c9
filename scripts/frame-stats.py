#!/usr/bin/env python3
"""Sums up a --stats file of flagline: draw calls and work time of its battle frames.

    scripts/frame-stats.py STATS.csv          a few lines for people
    scripts/frame-stats.py --json STATS.csv   the same figures as one JSON object

Battle frames are the frames with a fight running (column "battle" = 1). Frames
that drew nothing (a run's first frame, loading) and a last line cut short are
left out of the figures.
Exits 1 when the file is not a stats file or holds no battle frame.
"""
import csv
import json
import sys

PASSES = ["shadow", "sky", "opaque", "silhouette", "transparent", "world_quads", "2d"]


def percentile(values, p):
    """The nearest-rank percentile p (0-100) of a non-empty list."""
    s = sorted(values)
    k = max(0, min(len(s) - 1, int(-(-p * len(s) // 100)) - 1))
    return s[k]


def median(values):
    s = sorted(values)
    n = len(s)
    return s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2


def summarise(path):
    with open(path, newline="") as f:
        reader = csv.DictReader(f)
        need = {"battle", "draw_calls", "work_ms", "simulation_ms", "render_ms"} | {"draws_" + p for p in PASSES}
        missing = need - set(reader.fieldnames or [])
        if missing:
            raise ValueError(f"{path}: not a flagline stats file (no column {', '.join(sorted(missing))})")
        # A line cut short (a run stopped while writing) is left out.
        rows = [r for r in reader if None not in r.values() and r["draw_calls"] and int(r["draw_calls"]) > 0]
    battle = [r for r in rows if r["battle"] == "1"]
    if not battle:
        raise ValueError(f"{path}: no battle frame with anything drawn")

    def col(name, frames=battle):
        return [float(r[name]) for r in frames]

    draws = col("draw_calls")
    work = col("work_ms")
    out = {
        "frames": len(rows),
        "battle_frames": len(battle),
        "draw_calls_median": median(draws),
        "draw_calls_max": max(draws),
        "draws_by_pass_median": {p: median(col("draws_" + p)) for p in PASSES},
        "draws_by_pass_at_max": {p: float(max(battle, key=lambda r: int(r["draw_calls"]))["draws_" + p]) for p in PASSES},
        "work_ms_median": median(work),
        "work_ms_p95": percentile(work, 95),
        "work_over_16_7ms_share": sum(1 for w in work if w > 1000.0 / 60.0) / len(work),
        "simulation_ms_median": median(col("simulation_ms")),
        "render_ms_median": median(col("render_ms")),
        "all_frames_work_ms_p95": percentile(col("work_ms", rows), 95),
    }
    return out


def main(argv):
    args = argv[1:]
    as_json = "--json" in args
    args = [a for a in args if a != "--json"]
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    try:
        s = summarise(args[0])
    except (OSError, ValueError, KeyError) as e:
        sys.stderr.write(f"frame-stats: {e}\n")
        return 1
    if as_json:
        print(json.dumps(s))
        return 0
    passes = ", ".join(f"{p} {v:g}" for p, v in s["draws_by_pass_median"].items() if v)
    at_max = ", ".join(f"{p} {v:g}" for p, v in s["draws_by_pass_at_max"].items() if v)
    print(f"battle frames: {s['battle_frames']} of {s['frames']} drawn")
    print(f"draw calls per battle frame: median {s['draw_calls_median']:g}, max {s['draw_calls_max']:g}")
    print(f"  median by pass: {passes}")
    print(f"  in the busiest frame: {at_max}")
    print(f"battle frame work time: median {s['work_ms_median']:.2f} ms, p95 {s['work_ms_p95']:.2f} ms, "
          f"{100 * s['work_over_16_7ms_share']:.0f} % over 16.7 ms "
          f"(median simulation {s['simulation_ms_median']:.2f} ms, render {s['render_ms_median']:.2f} ms)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
