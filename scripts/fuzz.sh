#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs each for
# FUZZ_SECONDS (default 60) on its committed seed corpus (fuzz/<target>/corpus/),
# FUZZ_JOBS targets at a time (default: the number of cores). Every saved regression
# input (fuzz/<target>/regressions/) is replayed first. A crash, leak, sanitizer
# report or timeout fails the script and leaves the input in build-fuzz/crashes/<target>/.
#   FUZZ_SECONDS=10 ./scripts/fuzz.sh            # a quick pass
#   ./scripts/fuzz.sh store json                 # only these targets
set -euo pipefail
cd "$(dirname "$0")/.."
export FUZZ_SECONDS=${FUZZ_SECONDS:-60}
JOBS=${FUZZ_JOBS:-$(nproc)}
export BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for d in fuzz/*/; do [ -f "$d/Fuzz.cpp" ] && targets+=("$(basename "$d")"); done
fi

CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFLAGLINE_FUZZ=ON -DFLAGLINE_TESTS=OFF -DFLAGLINE_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

run_one() {
  local t=$1 bin="$BUILD_DIR/fuzz_$1" work="$BUILD_DIR/corpus/$1" crashes="$BUILD_DIR/crashes/$1/"
  local log="$BUILD_DIR/fuzz-$1.log"
  mkdir -p "$work" "$crashes"
  local regs=(fuzz/"$t"/regressions/*)
  if [ -e "${regs[0]}" ] && ! "$bin" "${regs[@]}" >"$log" 2>&1; then
    echo "fuzz $t: a regression input fails again (see $log)"
    return 1
  fi
  if "$bin" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes" "$work" "fuzz/$t/corpus" >"$log" 2>&1; then
    echo "fuzz $t: ok, $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs"
  else
    echo "fuzz $t: FAILED (see $log; inputs in $crashes)"
    tail -n 40 "$log"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one {}'
