#!/usr/bin/env bash
# Plays the campaign with the headless autopilot over several seeds and prints one
# table row per level: runs, wins, lost attempts, median / min / max game seconds and
# the medians of silver, gold, banked gold, kills and allies lost. A row is flagged
# when any attempt at the level was lost or the median time lies outside 2-6 game
# minutes. Each seed is one process playing levels 1..LEVELS from a fresh data
# directory (progress carries over as it does for a player); JOBS processes run at
# once. The raw summary lines are kept in OUT/seed-S.txt.
# Usage: scripts/balance-lab.sh [--bin build/flagline] [--levels 24] [--seeds 1-4]
#                               [--jobs 3] [--out DIR] [--min 120] [--max 360]
# Exit code 1 when a run fails or a row is flagged.
set -uo pipefail
cd "$(dirname "$0")/.."
bin=build/flagline
levels=24
seeds=1-4
jobs=3
out=""
min_s=120
max_s=360
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin=$2; shift 2 ;;
    --levels) levels=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --min) min_s=$2; shift 2 ;;
    --max) max_s=$2; shift 2 ;;
    *) echo "balance-lab: unknown option '$1'" >&2; exit 2 ;;
  esac
done
case "$levels$jobs$min_s$max_s" in *[!0-9]*) echo "balance-lab: --levels, --jobs, --min and --max take whole numbers" >&2; exit 2 ;; esac
if [[ ! $seeds =~ ^[0-9]+(-[0-9]+)?$ ]]; then
  echo "balance-lab: --seeds takes S or FIRST-LAST, got '$seeds'" >&2
  exit 2
fi
first=${seeds%-*}
last=${seeds#*-}
[ -x "$bin" ] || { echo "balance-lab: no game binary at $bin" >&2; exit 2; }
[ -n "$out" ] || out=$(mktemp -d)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_seed() {
  local s=$1
  mkdir -p "$work/data-$s"
  "$bin" --headless --autoplay --levels "$levels" --seed "$s" --fast --no-network \
    --data-dir "$work/data-$s" >"$out/seed-$s.txt" 2>"$out/seed-$s.err"
  echo $? >"$out/seed-$s.rc"
}

for s in $(seq "$first" "$last"); do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_seed "$s" &
done
wait

failed=0
for s in $(seq "$first" "$last"); do
  rc=$(cat "$out/seed-$s.rc" 2>/dev/null || echo "?")
  if [ "$rc" != 0 ]; then
    echo "seed $s: exit code $rc (see $out/seed-$s.err)"
    failed=1
  fi
done

# level N "Name" won|lost|gave up: game seconds T, silver S, gold G, banked B, kills K, allies lost A, ...
cat "$out"/seed-*.txt | grep '^level [0-9]* "' | awk -v min="$min_s" -v max="$max_s" '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function field(name,   r) { r = $0; sub(".*" name " ", "", r); sub(/,.*/, "", r); return r + 0 }
  {
    lvl = $2 + 0
    name = $0; sub(/^level [0-9]+ "/, "", name); sub(/".*/, "", name); names[lvl] = name
    outcome = $0; sub(/^level [0-9]+ "[^"]*" /, "", outcome); sub(/:.*/, "", outcome)
    if (lvl > top) top = lvl
    if (outcome != "won") { lost[lvl]++; next }
    won[lvl]++
    t = field("game seconds")
    secs[lvl] = secs[lvl] " " t
    if (!(lvl in lo) || t < lo[lvl]) lo[lvl] = t
    if (t > hi[lvl]) hi[lvl] = t
    silver[lvl] = silver[lvl] " " field("silver"); gold[lvl] = gold[lvl] " " field("gold")
    banked[lvl] = banked[lvl] " " field("banked"); kills[lvl] = kills[lvl] " " field("kills")
    allies[lvl] = allies[lvl] " " field("allies lost")
  }
  END {
    printf "%-5s %-16s %4s %4s %7s %7s %7s %6s %5s %6s %5s %6s  %s\n", "level", "name", "won", "lost", \
      "median", "min", "max", "silver", "gold", "banked", "kills", "allies", "flags"
    bad = 0
    for (l = 1; l <= top; l++) {
      flags = ""
      if (!(l in won)) {
        printf "%-5d %-16s %4d %4d %7s %7s %7s %6s %5s %6s %5s %6s  %s\n", l, substr(names[l], 1, 16), 0, lost[l], \
          "-", "-", "-", "-", "-", "-", "-", "-", "NEVER WON"
        bad = 1; continue
      }
      m = median(secs[l])
      if (lost[l] > 0) flags = flags " LOST"
      if (m < min) flags = flags " SHORT"
      if (m > max) flags = flags " LONG"
      if (flags != "") bad = 1
      printf "%-5d %-16s %4d %4d %7.1f %7.1f %7.1f %6g %5g %6g %5g %6g %s\n", l, substr(names[l], 1, 16), won[l], \
        lost[l] + 0, m, lo[l], hi[l], median(silver[l]), median(gold[l]), median(banked[l]), median(kills[l]), \
        median(allies[l]), flags
    }
    exit bad
  }' | tee "$out/table.txt"
table_rc=${PIPESTATUS[2]}
echo "balance-lab: seeds $seeds, summary lines in $out"
[ "$failed" = 0 ] && [ "$table_rc" = 0 ]
