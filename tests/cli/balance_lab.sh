#!/bin/sh
# The balance lab on two levels and two seeds, with the time band cut to 200 s:
# level 1 (about 130 s) passes, level 2 (about 225 s) is flagged LONG, both won in
# both runs, and the flag makes the exit code 1.
# Usage: balance_lab.sh SOURCE_ROOT FLAGLINE
root=$1
bin=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$root/scripts/balance-lab.sh" --bin "$bin" --levels 2 --seeds 1-2 --jobs 2 --max 200 --out "$out" >"$out/stdout"
rc=$?
cat "$out/stdout"
fail() { echo "FAIL: $1"; exit 1; }
[ "$rc" -eq 1 ] || fail "a flagged row must give exit code 1, got $rc"
row1=$(grep '^1 ' "$out/stdout") || fail "no row for level 1"
row2=$(grep '^2 ' "$out/stdout") || fail "no row for level 2"
echo "$row1" | grep -q '^1 *Green Valley *2 *0 ' || fail "level 1 should be won twice, never lost: $row1"
echo "$row2" | grep -q '^2 *River Crossing *2 *0 ' || fail "level 2 should be won twice, never lost: $row2"
echo "$row1" | grep -q 'LONG\|SHORT\|LOST' && fail "level 1 lies in the band: $row1"
echo "$row2" | grep -q 'LONG' || fail "level 2 is over 200 s: $row2"
[ "$(grep -c '^level 1 "Green Valley" won' "$out"/seed-*.txt | awk -F: '{ s += $2 } END { print s }')" -eq 2 ] ||
  fail "the raw summary lines are kept per seed"
echo "balance lab: ok"
