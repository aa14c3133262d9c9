#!/usr/bin/env bash
# Plays three levels with the data directory on a small tmpfs that fills up during
# the first level and gets room again later. Checks that the failure is said once,
# that saving resumes, and that the store ends up with the progress the bot made.
# Needs root (or a user allowed to mount tmpfs); prints "skipped" and exits 0 without.
# Usage: scripts/full-disk-check.sh [path/to/flagline]
set -uo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/flagline}
work=$(mktemp -d)
mnt="$work/disk"
mkdir -p "$mnt"
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=4m tmpfs "$mnt" 2>/dev/null; then
  echo "full-disk-check: skipped (cannot mount a tmpfs here)"
  exit 0
fi
fail() { echo "full-disk-check: FAIL: $*"; echo "--- stderr"; cat "$work/err"; exit 1; }

"$bin" --headless --autoplay --levels 3 --seed 7 --fast --no-network --data-dir "$mnt/data" \
  --trace "$work/trace" --log "$work/log" >"$work/out" 2>"$work/err" &
pid=$!
# Wait for the first saved value, then fill the disk.
for _ in $(seq 600); do grep -q '"kind":"prefs"' "$work/trace" 2>/dev/null && break; sleep 0.05; done
dd if=/dev/zero of="$mnt/filler" bs=64k 2>/dev/null
# The next save fails; the disk gets room once the bot has won a level on the full disk.
for _ in $(seq 1200); do grep -q "Could not save progress" "$work/err" && break; sleep 0.05; done
grep -q "Could not save progress" "$work/err" || fail "no save failed on the full disk"
for _ in $(seq 2400); do grep -q "won:" "$work/out" && break; sleep 0.05; done
rm -f "$mnt/filler"
wait "$pid"
rc=$?
pid=
[ "$rc" -eq 0 ] || fail "the run exited $rc"
failures=$(grep -c "Could not save progress" "$work/err")
[ "$failures" -eq 1 ] || fail "the failure was said $failures times, expected once"
# The recovery is an ordinary log line: the log file has it (the console shows only problems).
grep -q "Progress saved to .* again" "$work/log" || fail "no line says saving resumed"
won=$(grep -c "won:" "$work/out")
level=$("$bin" prefs --data-dir "$mnt/data" | awk '$1 == "CurrentLevelIndex" { print $3 }')
[ "$level" = "$won" ] || fail "the store holds CurrentLevelIndex $level after $won levels won"
echo "full-disk-check: ok (saving failed once on the full disk, resumed, CurrentLevelIndex $level after $won wins)"
