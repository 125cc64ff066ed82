#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# With --web, also what the browser build needs.
# Idempotent: does nothing (and says nothing) when all of them are already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format git
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev
  libbullet-dev libglm-dev nlohmann-json3-dev libcurl4-openssl-dev
  libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth python3 xdotool imagemagick
  clang
  mono-mcs mono-runtime
)

# The browser build and its test: the compiler, a browser to play the page in, node for the
# test driver, and dpkg-dev for fetching SDL2's and Bullet's sources.
if [ "${1:-}" = "--web" ]; then
  PACKAGES+=(emscripten chromium nodejs dpkg-dev)
  # A node from elsewhere brings its own npm, which Debian's npm package would conflict with.
  command -v npm >/dev/null || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
