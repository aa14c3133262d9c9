#!/usr/bin/env bash
# The second test stage: every test again in an AddressSanitizer + UndefinedBehavior-
# Sanitizer build (leak checks on) in build-asan/ (but the "long" ones), a six-level autopilot run in that
# build, the full-disk check, then the fuzz targets (scripts/fuzz.sh). Any sanitizer
# report fails the stage, including one from a child process whose exit code a test
# ignores: every report is also written under build-asan/sanitizer-reports/.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-asan}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLAGLINE_SANITIZE=ON -DFLAGLINE_BENCH=OFF \
  -DFLAGLINE_SHARED_LIBS=ON
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

reports="$PWD/$BUILD_DIR/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
# The software GL driver is loaded for the whole run: when SDL unloads it, the blocks
# it keeps for itself lose their last reference and would be reported as leaks with
# stacks that can no longer be read. Kept loaded they stay reachable.
driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if [ -f "$driver" ]; then export LD_PRELOAD="$driver${LD_PRELOAD:+ $LD_PRELOAD}"; fi
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:strict_string_checks=1:check_initialization_order=1:verify_asan_link_order=0:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"

check_reports() {
  if compgen -G "$reports/*" >/dev/null; then
    echo "test-sanitize: sanitizer reports after $1:"
    cat "$reports"/*
    exit 1
  fi
}

# Tests labelled "long" (the whole campaign in one process) are left to the plain build.
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 1200 -LE long
check_reports "the test suite"

data=$(mktemp -d)
out=$("$BUILD_DIR/flagline" --headless --autoplay --levels 6 --seed 7 --fast --no-network --data-dir "$data")
rm -rf "$data"
printf '%s\n' "$out" | grep ' won: game seconds'
won=$(printf '%s\n' "$out" | grep -c '^level [0-9]* .* won: game seconds' || true)
check_reports "the six-level autopilot run"
[ "$won" -eq 6 ] || { echo "test-sanitize: the autopilot won $won of 6 levels"; exit 1; }

./scripts/full-disk-check.sh "$BUILD_DIR/flagline"
check_reports "the full-disk check"

unset LD_PRELOAD
./scripts/fuzz.sh
echo "test-sanitize: ok"
