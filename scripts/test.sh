#!/usr/bin/env bash
# Sets up, builds with sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset test
cmake --build --preset test -j"$(nproc)"
# Some tests open a real window, so without a display they get a virtual one.
if [[ -n ${DISPLAY:-} ]]; then
    ctest --preset test
else
    xvfb-run -a ctest --preset test
fi
