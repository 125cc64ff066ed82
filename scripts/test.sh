#!/usr/bin/env bash
# Builds everything and runs every test: the house-style check, the release suite (warnings as
# errors, every header compiled on its own), a short fuzzing of the parsers, then the unit tests
# under the address, undefined-behaviour and leak sanitizers. Works on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/check-format.sh

cmake --preset release -DMINTLINE_WERROR=ON -DMINTLINE_HEADER_CHECK=ON >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# A few seconds per parser; scripts/fuzz.sh 600 hunts for longer.
FUZZ_JOBS="$jobs" bash scripts/fuzz.sh 5

cmake --preset asan -DMINTLINE_WERROR=ON >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The browser build, played in headless Chromium against the release build above.
bash scripts/web-test.sh
