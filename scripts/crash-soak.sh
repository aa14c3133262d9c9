#!/usr/bin/env bash
# Kills headless autopilot runs with SIGKILL at KILLS moments (default 100): half at a
# random time, half right after a traced store write ("prefs" lines of --trace, which
# are written once the value is in the file). Every run restarts from the same data
# directory. After each kill it checks that the store passes SQLite's integrity
# check, that every value traced before the kill is in the store (one write may be in
# flight at the kill: its key may already hold the newer value), and that progress
# (CurrentLevelIndex, solidlvl) never goes back. Prints the counts; exits 1 on a loss.
# Needs the sqlite3 program. Usage: scripts/crash-soak.sh [path/to/flagline] [KILLS]
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/flagline}
kills_wanted=${2:-${KILLS:-100}}
work=$(mktemp -d)
data="$work/data"
trap 'rm -rf "$work"' EXIT
RANDOM=${SOAK_SEED:-14}

kills=0 random_kills=0 write_kills=0 finished=0 checked=0 lost=0 in_flight=0 bad_integrity=0 regressions=0
last_level=0 last_soldier=0 run=0

# The stored value of every key, as "key<TAB>value" (floats to 6 significant digits,
# as the trace writes them).
stored() {
  sqlite3 -separator $'\t' "$data/prefs.db" \
    "SELECT key, CASE type WHEN 'float' THEN printf('%.6g', value) ELSE value END FROM prefs" 2>/dev/null |
    sed -e 's/\t\([0-9-]*\)\.0*$/\t\1/'
}

# The last traced value of every key, same form; a deleted key has the value <deleted>.
traced() {
  [ -f "$1" ] || return 0  # killed before the run opened its trace
  sed -n 's/.*"kind":"prefs","name":"\(.*\)","args":\[\(.*\)\]}$/\1\t\2/p' "$1" |
    sed -e 's/\tnull$/\t<deleted>/' -e 's/\t"\(.*\)"$/\t\1/' |
    awk -F'\t' '{ v[$1] = $2 } END { for (k in v) print k "\t" v[k] }'
}

while [ "$kills" -lt "$kills_wanted" ]; do
  run=$((run + 1))
  trace="$work/trace-$run"
  "$bin" --headless --autoplay --levels 6 --seed "$run" --fast --no-network --data-dir "$data" \
    --trace "$trace" >/dev/null 2>"$work/err" &
  pid=$!
  if [ $((run % 2)) -eq 0 ]; then
    # Random moment: 0 to 1.5 s into the run.
    sleep "$((RANDOM % 2)).$(printf '%03d' $((RANDOM % 500)))"
    kind=random
  else
    # Right after the n-th traced write of this run.
    n=$((1 + RANDOM % 30))
    while kill -0 "$pid" 2>/dev/null; do
      c=$(grep -c '"kind":"prefs"' "$trace" 2>/dev/null)
      [ "${c:-0}" -ge "$n" ] && break
    done
    kind=write
  fi
  if ! kill -KILL "$pid" 2>/dev/null; then
    wait "$pid"
    finished=$((finished + 1))
    continue
  fi
  wait "$pid" 2>/dev/null
  kills=$((kills + 1))
  [ "$kind" = random ] && random_kills=$((random_kills + 1)) || write_kills=$((write_kills + 1))
  [ -f "$data/prefs.db" ] || continue

  if [ "$(sqlite3 "$data/prefs.db" 'PRAGMA integrity_check' 2>&1)" != "ok" ]; then
    bad_integrity=$((bad_integrity + 1))
    echo "crash-soak: kill $kills: the store fails the integrity check"
  fi
  stored >"$work/stored"
  misses=0
  while IFS=$'\t' read -r key value; do
    checked=$((checked + 1))
    have=$(awk -F'\t' -v k="$key" '$1 == k { print $2; found = 1 } END { if (!found) print "<deleted>" }' "$work/stored")
    [ "$have" = "$value" ] || { misses=$((misses + 1)); miss="$key: traced $value, stored $have"; }
  done < <(traced "$trace")
  if [ "$misses" -eq 1 ]; then
    in_flight=$((in_flight + 1))
  elif [ "$misses" -gt 1 ]; then
    lost=$((lost + misses - 1))
    echo "crash-soak: kill $kills: $misses traced values differ from the store (last: $miss)"
  fi
  level=$(awk -F'\t' '$1 == "CurrentLevelIndex" { print $2 }' "$work/stored")
  soldier=$(awk -F'\t' '$1 == "solidlvl" { print $2 }' "$work/stored")
  if [ "${level:-0}" -lt "$last_level" ] || [ "${soldier:-0}" -lt "$last_soldier" ]; then
    regressions=$((regressions + 1))
    echo "crash-soak: kill $kills: progress went back (level $last_level -> ${level:-0}, soldiers $last_soldier -> ${soldier:-0})"
  fi
  last_level=${level:-0}
  last_soldier=${soldier:-0}
done

echo "crash-soak: $kills kills ($random_kills at random moments, $write_kills right after a traced write)," \
  "$finished runs ended before their kill; $checked traced values checked, $lost lost," \
  "$in_flight kills with one write in flight; $bad_integrity integrity failures, $regressions progress regressions;" \
  "reached CurrentLevelIndex $last_level, solidlvl $last_soldier"
[ "$lost" -eq 0 ] && [ "$bad_integrity" -eq 0 ] && [ "$regressions" -eq 0 ]
