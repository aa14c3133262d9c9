#!/bin/sh
# The --stats file as a person uses it: refused when it cannot be written, one
# line per frame under a header, real draw counts from a drawn run, and the
# summary script's figures. $1 is the source tree, $2 the flagline binary.
src=$1
bin=$2
. "$(dirname "$0")/checks.sh"
header="frame,time,battle,draw_calls,draws_shadow,draws_sky,draws_opaque,draws_silhouette,draws_transparent,draws_world_quads,draws_2d,triangles,shadow_triangles,instances,shadow_instances,work_ms,simulation_ms,render_ms"

# An unwritable path stops the run at once with one line naming it.
run --headless --fast --seconds 100 --stats "$tmp/missing/dir/stats.csv"
check "an unwritable stats path fails" rc 1
check "the refusal is one line" test "$(wc -l <"$tmp/err")" -eq 1
check "the refusal names the path" grep -q "missing/dir/stats.csv" "$tmp/err"
run --headless --stats
check "--stats without a file is refused" rc 2

# Headless: nothing drawn, but every frame has its line and its cost.
run --headless --fast --frames 30 --no-network --data-dir "$tmp/data" --stats "$tmp/headless.csv"
check "a headless run with --stats succeeds" rc 0
check "the first line names the columns" test "$(head -1 "$tmp/headless.csv")" = "$header"
check "one line per frame" test "$(wc -l <"$tmp/headless.csv")" -eq 31
check "frames are numbered 1 to 30 and nothing is drawn" awk -F, 'NR > 1 { if ($1 != NR - 1 || $4 != 0 || NF != 18) bad = 1 } END { exit bad }' "$tmp/headless.csv"
check "work is simulation plus render" awk -F, 'NR > 1 { d = $16 - $17 - $18; if (d > 0.01 || d < -0.01 || $16 < 0) bad = 1 } END { exit bad }' "$tmp/headless.csv"

# A window nobody sees is opened for a stats run (offscreen video driver), and
# its frames are drawn: the passes add up to the frame's draw calls.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
  "$bin" --fast --frames 240 --seed 7 --no-network --data-dir "$tmp/win" --stats "$tmp/window.csv" >"$tmp/out" 2>"$tmp/err"
echo $? >"$tmp/rc"
check "a windowed stats run on the offscreen driver succeeds" rc 0
check "it writes every frame" test "$(wc -l <"$tmp/window.csv")" -eq 241
check "its frames draw something" awk -F, 'NR > 1 && $4 > 0 { n++ } END { exit !(n > 200) }' "$tmp/window.csv"
check "the passes add up to the draw calls" awk -F, 'NR > 1 { if ($5 + $6 + $7 + $8 + $9 + $10 + $11 != $4) bad = 1 } END { exit bad }' "$tmp/window.csv"
check "drawn frames cost render time" awk -F, 'NR > 1 && $4 > 0 && $18 <= 0 { bad = 1 } END { exit bad }' "$tmp/window.csv"

# The summary script on a small file with known figures: battle frames only,
# frames that drew nothing and a line cut short left out.
{
  echo "$header"
  echo "1,0.1,0,50,0,0,0,0,0,0,50,0,0,0,0,99.0,1.0,98.0"
  echo "2,0.2,1,0,0,0,0,0,0,0,0,0,0,0,0,500.0,1.0,499.0"
  i=3
  for d in 10 20 30 40 12 14 16 18 22 24; do
    echo "$i,0.$i,1,$d,4,0,6,0,0,0,$((d - 10)),100,50,10,5,$i.5,0.5,$i.0"
    i=$((i + 1))
  done
  printf '13,0.13,1,99,4'  # the last line of a run stopped while writing
} >"$tmp/fixture.csv"
python3 "$src/scripts/frame-stats.py" "$tmp/fixture.csv" >"$tmp/summary.txt"
check "the summary script reads the file" test $? -eq 0
check "it counts the battle frames that drew" grep -q "^battle frames: 10 of 11 drawn" "$tmp/summary.txt"
check "median and max draw calls" grep -q "median 19, max 40" "$tmp/summary.txt"
check "the 95th percentile of work time" grep -q "p95 12.50 ms" "$tmp/summary.txt"
python3 "$src/scripts/frame-stats.py" --json "$tmp/fixture.csv" >"$tmp/summary.json"
check "--json gives the same figures" python3 -c "import json,sys; s=json.load(open(sys.argv[1])); sys.exit(not (s['draw_calls_max'] == 40 and s['battle_frames'] == 10 and s['draws_by_pass_median']['opaque'] == 6))" "$tmp/summary.json"
echo "not,a,stats,file" >"$tmp/other.csv"
python3 "$src/scripts/frame-stats.py" "$tmp/other.csv" >/dev/null 2>"$tmp/err"
check "another file is refused" test $? -eq 1
check "the refusal says why" grep -q "not a flagline stats file" "$tmp/err"

[ $fails -eq 0 ] && echo "frame stats: all checks passed"
exit $fails
