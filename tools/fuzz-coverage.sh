#!/usr/bin/env bash
# What the fuzz targets reach: builds them with clang's source coverage (build-cov), runs each over
# its corpus (tests/fixtures/fuzz/<target>, and build-fuzz/corpus/<target> when tools/fuzz.sh has
# grown one) and, with FUZZ_SECONDS set, fuzzes it that long first, then writes the line listing of
# the program's sources to build-cov/coverage.txt and prints a summary per file.
#
#   tools/fuzz-coverage.sh [target...]          all targets when none is named
#   llvm-cov-14 show ... (the command it prints) for the listing of one file
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-cov
profdata=$(command -v llvm-profdata-14 || command -v llvm-profdata)
cov=$(command -v llvm-cov-14 || command -v llvm-cov)
flags="-fprofile-instr-generate -fcoverage-mapping"

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTM_FUZZ=ON -DTM_BENCH=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" >/dev/null
if [ $# -gt 0 ]; then
  fuzzers="$*"
else
  fuzzers=$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')
fi
cmake --build "$build" -j"$(nproc)" --target $fuzzers

rm -rf "$build/prof" && mkdir -p "$build/prof"
export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
objects=()
for f in $fuzzers; do
  dirs=()
  for d in "tests/fixtures/fuzz/$f" "build-fuzz/corpus/$f"; do [ -d "$d" ] && dirs+=("$d"); done
  work=$build/corpus/$f
  mkdir -p "$work"
  if [ -n "${FUZZ_SECONDS:-}" ]; then
    LLVM_PROFILE_FILE="$build/prof/$f-%p.profraw" "$build/bin/$f" -max_total_time="$FUZZ_SECONDS" \
      -timeout=25 "$work" "${dirs[@]}" >"$build/prof/$f.log" 2>&1 || true
  fi
  LLVM_PROFILE_FILE="$build/prof/$f-%p.profraw" "$build/bin/$f" -runs=0 "$work" "${dirs[@]}" \
    >>"$build/prof/$f.log" 2>&1 || echo "!! $f failed over its corpus (see $build/prof/$f.log)"
  objects+=(-object "$build/bin/$f")
done
"$profdata" merge -sparse "$build"/prof/*.profraw -o "$build/fuzz.profdata"
# objects[0] is "-object": llvm-cov takes the first binary bare.
show=("$cov" show "${objects[1]}" "${objects[@]:2}" -instr-profile="$build/fuzz.profdata"
  -ignore-filename-regex='(/usr/|/build-cov/|/fuzz/|/tests/|/tools/)')
"${show[@]}" >"$build/coverage.txt"
"$cov" report "${objects[1]}" "${objects[@]:2}" -instr-profile="$build/fuzz.profdata" \
  -ignore-filename-regex='(/usr/|/build-cov/|/fuzz/|/tests/|/tools/)' | tail -n 40
echo "listing: $build/coverage.txt"
echo "one file: ${show[*]} <source>"
