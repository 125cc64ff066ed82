#!/usr/bin/env bash
# The browser test: builds the web page, plays it in headless Chromium and compares it with the
# native build (which must already be built in build/release). Skips, saying so, only when
# emscripten or Chromium cannot be had on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --web || true
if ! command -v emcc >/dev/null || ! command -v chromium >/dev/null || ! command -v npm >/dev/null; then
  echo "web test skipped: emscripten, chromium or npm is not installed"
  exit 0
fi
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs

bash scripts/web-deps.sh build/web-deps
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
node tests/web/web_test.mjs build/web build/release/mintline "$@"
