#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a while from its corpus,
# tests/fixtures/fuzz/<target>. A memory error, undefined behaviour, a leak, a failed check, an
# input that runs past the time-out, or a crash fails the target: its whole report is shown and the
# input that did it is kept in build-fuzz/artifacts/<target>/. A target that passes shows its
# coverage at the start and the end. Every target runs even after one failed; the script fails when any did.
#
#   tools/fuzz.sh [target...]     all targets when none is named
#   FUZZ_SECONDS=60 tools/fuzz.sh memwave_wfm_fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-20}
# The slowest input of a corpus takes a few seconds under the sanitizers; one that runs far longer
# is a hang.
timeout=${FUZZ_TIMEOUT:-25}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTM_FUZZ=ON \
  -DTM_BENCH=OFF >/dev/null
if [ $# -gt 0 ]; then
  fuzzers="$*"
else
  fuzzers=$(cd fuzz && ls *_fuzz.cpp 2>/dev/null | sed 's/\.cpp$//' || true)
fi
[ -n "$fuzzers" ] || exit 0
cmake --build "$build" -j"$(nproc)" --target $fuzzers

# Leaks are reported (the known one-time caches of system libraries are listed in the suppressions);
# undefined behaviour stops the run (the build does not recover from it) with its stack.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen

failed=()
for f in $fuzzers; do
  corpus=$build/corpus/$f
  artifacts=$build/artifacts/$f
  log=$build/logs/$f.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  [ -d "tests/fixtures/fuzz/$f" ] && cp -r "tests/fixtures/fuzz/$f"/. "$corpus/"
  echo "-- $f"
  # The fuzzer's own status decides; its output goes to the log, not through a pipe.
  status=0
  "$build/bin/$f" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)[[:space:]]' "$log" || tail -n 3 "$log"
  else
    # The whole report; only the fuzzer's progress lines are left out.
    grep -Ev '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|RELOAD)[[:space:]]' "$log" || true
    echo "!! $f failed with status $status (log: $log, input: $artifacts/)"
    failed+=("$f")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
