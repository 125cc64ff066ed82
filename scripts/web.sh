#!/usr/bin/env bash
# Builds the game for the browser (build/web: index.html, mintline.js, .wasm, .data) and serves
# it, printing the address to open on a phone in the same network. Works on a fresh Debian 12
# machine: installs what is missing and builds SDL2 and Bullet for the web once.
#   bash scripts/web.sh               build and serve on port 8080
#   bash scripts/web.sh --port 9000   another port
#   bash scripts/web.sh --local       serve to this machine only
#   bash scripts/web.sh --build-only  build, do not serve
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080 host=0.0.0.0 serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=${2:?--port needs a number}; shift 2 ;;
    --local) host=127.0.0.1; shift ;;
    --build-only) serve=0; shift ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh --web
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs

bash scripts/web-deps.sh build/web-deps
# The sprites and sounds are drawn by a native program; the page packs what it drew.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target mintline_assets
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"

[ "$serve" -eq 1 ] || exit 0
exec node tools/web/serve.mjs build/web --host "$host" --port "$port"
