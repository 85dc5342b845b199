#!/usr/bin/env bash
# Sets up, builds and starts the game; arguments go to corvanth.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"
exec build/release/corvanth "$@"
