#!/bin/sh
# The command line as a person types it: refusals, screenshot times and paths,
# and a quiet console. $1 is the flagline binary.
bin=$1
. "$(dirname "$0")/checks.sh"

for bad in "--seconds -1" "--frames -3" "--frames 2.5" "--at -1 --screenshot $tmp/a.png" "--at 5,x --screenshot $tmp/a.png"; do
  # shellcheck disable=SC2086
  run --headless $bad
  check "'$bad' is refused" rc 2
done
run --headless --at 5
check "--at without --screenshot is refused" rc 2
check "--at without --screenshot names --screenshot" err_has "needs --screenshot"

# An unwritable path is reported at once (the run would last 100 s otherwise).
run --headless --fast --screenshot "$tmp/missing/dir/a.png" --at 100
check "an unwritable screenshot path fails" rc 1
check "an unwritable screenshot path is named" err_has "missing/dir/a.png"

# A run that ends before the picture's time says so and fails, writing nothing.
run --headless --fast --seconds 1 --screenshot "$tmp/late.png" --at 3
check "a run ending before --at fails" rc 1
check "a run ending before --at says so" err_has "before the screenshot at 3 s"
check "no picture from a run that ended early" test ! -e "$tmp/late.png"

# Several times, one pass: each file carries its time. The pause-free title counts
# unscaled time, so this needs no game time at all.
run --headless --fast --screenshot "$tmp/shot.png" --at 0.5,1.5
check "several screenshots succeed" rc 0
check "the first screenshot is written" test -s "$tmp/shot-0.5s.png"
check "the second screenshot is written" test -s "$tmp/shot-1.5s.png"

# A window nobody can see is not opened.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --seconds 1 >"$tmp/out" 2>"$tmp/err"
echo $? >"$tmp/rc"
check "no display, no --headless: refused" rc 1
check "no display is said in one line" test "$(wc -l <"$tmp/err")" -eq 1

# The console of a plain run shows warnings and errors only; the log keeps the rest.
run --headless --fast --seconds 3 --no-network --data-dir "$tmp/data" --log "$tmp/log.txt" --trace "$tmp/trace.txt"
check "a quiet run succeeds" rc 0
check "a quiet run prints nothing" test ! -s "$tmp/err" -a ! -s "$tmp/out"
check "the log file keeps the game's lines" grep -q " INFO " "$tmp/log.txt"
check "the trace keeps the log's lines" grep -q '"kind":"log"' "$tmp/trace.txt"
run --headless --fast --seconds 3 --no-network --data-dir "$tmp/data" --verbose
check "--verbose shows the game's lines" test -s "$tmp/err"

# The bot's run: its summary line on stdout and nothing else anywhere.
run --headless --autoplay --levels 1 --seed 7 --fast --no-network --data-dir "$tmp/bot"
check "the bot's run succeeds" rc 0
check "the bot's run prints one line" test "$(wc -l <"$tmp/out")" -eq 1
check "that line is the level's summary" grep -q '^level 1 ".*" won: game seconds' "$tmp/out"
check "the bot's run is silent on stderr" test ! -s "$tmp/err"

[ $fails -eq 0 ] && echo "command line: all checks passed"
exit $fails
