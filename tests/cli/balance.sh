#!/bin/sh
# `flagline balance` on two levels and two runs: the CSV's columns and one row per
# (level, seed), the report and the charts it references, the summary's rows and
# targets; a report without gnuplot; and the arguments it refuses, with the bot's
# own --start-level and --record. $1 is the flagline binary.
bin=$1
. "$(dirname "$0")/checks.sh"

# --- A short lab run.
lab=$tmp/lab
run balance --levels 1-2 --runs 2 --out "$lab" --jobs 4 --fresh
cat "$tmp/out"
check "a short lab run exits 0" rc 0
columns="level,name,seed,result,attempts,game_seconds,silver_picked,gold_picked,gold_banked,gold_carried,spent_barracks,spent_unlock,spent_upgrade,spent_gun,spent_armory,spent_collector,spent_levelup,spent_other_silver,spent_other_gold,kills,allies_lost,health_left,health_max,nukes,drones,boxes,storage_coins,truck_trips,exit_code"
check "runs.csv has the documented columns" test "$(head -n 1 "$lab/runs.csv")" = "$columns"
check "runs.csv has one row per run" test "$(tail -n +2 "$lab/runs.csv" | wc -l)" -eq 4
check "every row has as many fields as the header" \
  test "$(awk -F, '{ print NF }' "$lab/runs.csv" | sort -u)" = "$(echo "$columns" | awk -F, '{ print NF }')"
check "the rows are level 1 and 2 with seeds 1 and 2, won, child exit 0" \
  test "$(tail -n +2 "$lab/runs.csv" | awk -F, '{ print $1 "/" $3 "/" $4 "/" $NF }' | tr '\n' ' ')" = \
  "1/1/won/0 1/2/won/0 2/1/won/0 2/2/won/0 "
check "the level names come from the content" grep -q '^2,River Crossing,1,' "$lab/runs.csv"
# Coins: what was spent cannot exceed what was picked up, and a won level-1 run took about two minutes.
check "no run spends more than it picked up" \
  awk -F, 'NR > 1 { s = 0; for (i = 11; i <= 19; i++) s += $i; if (s > $7 + $8 || s == 0) bad = 1 } END { exit bad }' \
  "$lab/runs.csv"
check "game seconds are a level's length" \
  awk -F, 'NR > 1 && ($6 < 60 || $6 > 1800) { bad = 1 } END { exit bad }' "$lab/runs.csv"
check "the summary has a row per level" sh -c "grep -q '^1 *Green Valley *2 *2 ' '$tmp/out' && grep -q '^2 *River Crossing *2 *2 ' '$tmp/out'"
check "the summary says the win target is met" out_has "^target won at the first attempt in at least 90 % of runs: met"
check "the summary has the time target" out_has "^target median 2-6 game minutes: "
check "the report is written" test -s "$lab/report.html"
if command -v gnuplot >/dev/null 2>&1; then
  for png in win_rate duration coins allies; do
    check "$png.png is a PNG" sh -c "head -c 4 '$lab/$png.png' | od -c | grep -q 'P   N   G'"
    check "report.html shows $png.png" grep -q "<img src=\"$png.png\"" "$lab/report.html"
  done
else
  echo "gnuplot is not installed: the charts are not checked"
fi
check "the report has a table row per level" test "$(grep -c '^<tr><td>[0-9]' "$lab/report.html")" -eq 2
check "each run's log and record are kept" test -s "$lab/logs/level-2-seed-1.jsonl" -a -s "$lab/logs/level-2-seed-1.out"

# --- Without gnuplot the CSV and a report with tables are still written, and it says so.
nogp=$tmp/nogp
env PATH=/nonexistent "$bin" balance --levels 1 --runs 1 --out "$nogp" --jobs 1 >"$tmp/out" 2>"$tmp/err"
echo $? >"$tmp/rc"
check "a run without gnuplot still exits 0" rc 0
check "a run without gnuplot says so" err_has "gnuplot is not installed"
check "a run without gnuplot writes runs.csv" test "$(wc -l <"$nogp/runs.csv")" -eq 2
check "the report without gnuplot has its table" grep -q '^<tr><td>1</td>' "$nogp/report.html"
check "the report without gnuplot says why there are no charts" grep -q 'gnuplot is not installed' "$nogp/report.html"
check "the report without gnuplot references no chart" sh -c "! grep -q '<img' '$nogp/report.html'"

# --- By default each seed plays the campaign from level 1 in one process: level 2
# is reached with level 1's progress, and only the asked levels are reported.
camp=$tmp/camp
run balance --levels 2 --runs 1 --out "$camp" --jobs 1
check "a campaign lab run exits 0" rc 0
check "a campaign lab run plays one process per seed" test -s "$camp/logs/campaign-seed-1.jsonl"
check "the campaign record holds both levels" test "$(grep -c '"level":' "$camp/logs/campaign-seed-1.jsonl")" -ge 2
check "the campaign CSV reports only level 2" \
  test "$(tail -n +2 "$camp/runs.csv" | awk -F, '{ print $1 "/" $3 "/" $4 }' | tr '\n' ' ')" = "2/1/won "

# --- Refusals: arguments, then the message that must name the problem.
: >"$tmp/a-file"
while IFS='|' read -r args message; do
  [ -n "$args" ] || continue
  # shellcheck disable=SC2086
  eval "run $args"
  check "'$args' is refused with exit code 2" rc 2
  check "'$args' says '$message'" err_has "$message"
done <<EOF
balance --levels 0-3 --runs 2 --out $tmp/x|--levels needs A-B with 1 <= A <= B
balance --levels 5-3 --runs 2 --out $tmp/x|--levels needs A-B with 1 <= A <= B
balance --levels one --runs 2 --out $tmp/x|--levels needs A-B
balance --levels 1-999 --runs 2 --out $tmp/x|goes past the last level
balance --levels 1-2 --runs 0 --out $tmp/x|--runs needs a whole number from 1 to 1000
balance --levels 1-2 --runs 2.5 --out $tmp/x|--runs needs a whole number
balance --levels 1-2 --runs 2 --out $tmp/x --jobs 0|--jobs needs a whole number from 1 to 256
balance --levels 1-2 --out $tmp/x|--runs is missing
balance --runs 2 --out $tmp/x|--levels is missing
balance --levels 1-2 --runs 2|--out is missing
balance --levels 1-2 --runs|--runs needs a value
balance --levels 1-2 --runs 2 --out $tmp/x --seeds 1-4|unknown option '--seeds'
balance --levels 1-2 --runs 2 --out $tmp/a-file/sub|cannot write to the output folder
--headless --start-level 2|--start-level needs --autoplay
--headless --autoplay --start-level 0|--start-level needs a level number of at least 1
--headless --record $tmp/r.jsonl|--record needs --autoplay
EOF
check "a refused lab run played nothing" test ! -e "$tmp/x/runs.csv"

# --start-level leaves both level counters as the won levels before it would.
# Thirty seconds reach the level, so the first run's defaults have been written by
# then; the run ends before the bot has played, which it reports with exit 1.
run --headless --autoplay --fast --no-network --data-dir "$tmp/start" --start-level 3 --seconds 30
run prefs --data-dir "$tmp/start"
check "--start-level 3 sets the level index to 2" grep -Eq '^CurrentLevelIndex +int +2$' "$tmp/out"
check "--start-level 3 sets the HUD's level counter to 2" grep -Eq '^level +int +2$' "$tmp/out"

# A level past the campaign's end is refused by the bot before anything is played.
run --headless --autoplay --fast --no-network --data-dir "$tmp/data" --start-level 999
check "--start-level past the last level fails" rc 1
check "--start-level past the last level says so" err_has "is past the last level"

[ "$fails" -eq 0 ] && echo "balance: ok"
[ "$fails" -eq 0 ]
