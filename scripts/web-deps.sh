#!/usr/bin/env bash
# Builds SDL2 and Bullet for WebAssembly from Debian's own source packages into a prefix inside
# the build tree, once. The emscripten ports would download at build time, so they are not used.
# Usage: web-deps.sh PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "${1:?usage: web-deps.sh PREFIX}")
stamp="$prefix/.complete"
[ -f "$stamp" ] && exit 0

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
export NODE_PATH=/usr/share/nodejs
work="$prefix.src"
mkdir -p "$work" "$prefix"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# apt-get source needs deb-src entries; mirror the machine's own binary sources.
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  list=/etc/apt/sources.list.d/mintline-src.sources
  echo "Adding source entries to $list"
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] && continue
    grep -q '^Types:.*\bdeb\b' "$f" || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
    [ -s "$tmp.list" ] && $SUDO cp "$tmp.list" /etc/apt/sources.list.d/mintline-src.list
  fi
  [ -s "$tmp" ] && $SUDO cp "$tmp" "$list"
  rm -f "$tmp" "$tmp.list"
  $SUDO apt-get update -qq
fi

(cd "$work" && { ls -d libsdl2-*/ >/dev/null 2>&1 || apt-get source -qq libsdl2; } \
            && { ls -d bullet-*/ >/dev/null 2>&1 || apt-get source -qq bullet; })
sdl_src=$(ls -d "$work"/libsdl2-*/ | head -1)
bullet_src=$(ls -d "$work"/bullet-*/ | head -1)

echo "Building SDL2 for the web (a few minutes, once)"
emcmake cmake -S "$sdl_src" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$work/sdl.log" 2>&1 \
  || { tail -30 "$work/sdl.log"; exit 1; }
cmake --build "$work/sdl-build" -j "$jobs" >>"$work/sdl.log" 2>&1 || { tail -30 "$work/sdl.log"; exit 1; }
cmake --install "$work/sdl-build" >>"$work/sdl.log" 2>&1

echo "Building Bullet for the web"
emcmake cmake -S "$bullet_src" -B "$work/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
  -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$work/bullet.log" 2>&1 \
  || { tail -30 "$work/bullet.log"; exit 1; }
cmake --build "$work/bullet-build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath \
  >>"$work/bullet.log" 2>&1 || { tail -30 "$work/bullet.log"; exit 1; }
inc="$prefix/include/bullet"
mkdir -p "$inc" "$prefix/lib"
(cd "$bullet_src/src" && find . -name '*.h' -print0 | xargs -0 cp --parents -t "$inc/")
find "$work/bullet-build" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' \
  | xargs -I{} cp {} "$prefix/lib/"
touch "$stamp"
