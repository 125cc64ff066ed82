#!/usr/bin/env bash
# Builds everything and runs every test: the release suite, then the unit tests under the
# address and undefined-behaviour sanitizers. Works on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The browser build, played in headless Chromium against the release build above.
bash scripts/web-test.sh
