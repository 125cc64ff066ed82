#!/usr/bin/env bash
# Builds everything and runs every test: the release suite, a short fuzzing of the parsers, then
# the unit tests under the address and undefined-behaviour sanitizers. Works on a fresh Debian 12
# machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# A few seconds per parser; scripts/fuzz.sh 600 hunts for longer.
FUZZ_JOBS="$jobs" bash scripts/fuzz.sh 5

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
