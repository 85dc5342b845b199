#!/usr/bin/env bash
# Sets up, builds the game alone and starts it; arguments go to corvanth.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target corvanth -j"$(nproc)"
exec build/release/corvanth "$@"
