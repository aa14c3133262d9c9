#!/bin/sh
# The whole campaign in one process, as the command reads: a fresh data directory
# (the default one, under a new XDG_DATA_HOME), 24 levels, exit code 0, and one
# won line per level in play order with no lost attempt. $1 is the flagline binary.
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
XDG_DATA_HOME=$tmp "$bin" --headless --autoplay --levels 24 --fast >"$tmp/out" 2>"$tmp/err"
rc=$?
cat "$tmp/out"
cat "$tmp/err" >&2
fail() { echo "FAIL: $1"; exit 1; }
[ "$rc" -eq 0 ] || fail "the campaign run exited $rc"
won=$(grep '^level [0-9]* ".*" won: game seconds' "$tmp/out" | awk '{ print $2 }' | tr '\n' ' ')
[ "$won" = "$(seq 1 24 | tr '\n' ' ')" ] || fail "levels won in order should be 1..24, got: $won"
grep -q '^level [0-9]* ".*" \(lost\|gave up\):' "$tmp/out" && fail "an attempt was lost or given up"
[ -s "$tmp/flagline/prefs.db" ] || fail "the default data directory was not used"
echo "campaign: ok"
