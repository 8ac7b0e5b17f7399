#!/usr/bin/env bash
# Installs what is needed, builds Tracemonde, the simulated instrument and the sample-file tools,
# and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tracemonde tracemonde-sim tracemonde-rcdgen wfmgen zoomlet parmshim plotmere tintshift
exec ./build/bin/tracemonde
