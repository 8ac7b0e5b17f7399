#!/usr/bin/env bash
# Builds bench/ in Release and runs every benchmark with repetitions; prints one line per goal:
# the figure, its reference, the ratio and the goal (met, or by how much it is missed), and the
# notes a benchmark adds to its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTM_BENCH=ON -DTM_GUI_TESTS=OFF >/dev/null
benches=$(cd bench && ls *_bench.cpp | sed 's/\.cpp$//')
cmake --build build-bench -j"$(nproc)" --target $benches tracemonde tracemonde-sim
export QT_QPA_PLATFORM=offscreen
# The event loop the program itself runs (app/main.cpp).
export QT_NO_GLIB=1
log=build-bench/bench.log
: >"$log"
for b in $benches; do
  echo "-- $b" >>"$log"
  # Each program prints its RESULT lines after its repetitions; the rest goes to the log.
  "build-bench/bin/$b" --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
    --benchmark_report_aggregates_only=true >>"$log" 2>&1 || echo "RESULT $b: failed (see $log)" >>"$log"
done
# What the real program (build-bench/bin/tracemonde) costs, measured from outside it or by its own
# measuring run (TRACEMONDE_BENCH, app/BenchRun.h), on the offscreen platform and under a display
# (xvfb, which the install script installs, on a 24-bit screen as displays are) with the simulated
# instrument on a pseudo-terminal.
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" bash tools/bench-program.sh build-bench >>"$log" 2>&1 || echo "RESULT the real program: failed (see $log)" >>"$log"
  # A replay frame as the program draws it on a display, against the same frame offscreen.
  echo "-- replay_frame_bench under a display" >>"$log"
  TM_BENCH_DISPLAY=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bin/replay_frame_bench >>"$log" 2>&1 ||
    echo "RESULT replay frame under a display: failed (see $log)" >>"$log"
else
  echo "RESULT the real program: not run (no xvfb-run)" >>"$log"
fi
grep -E '^(RESULT|NOTE) ' "$log" | sed -E 's/^(RESULT|NOTE) //'
