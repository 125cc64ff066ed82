#!/usr/bin/env bash
# Builds the game and plays it in a window. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release -DMINTLINE_HEADER_CHECK=OFF -DMINTLINE_WERROR=OFF >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target mintline
exec ./build/release/mintline "$@"
