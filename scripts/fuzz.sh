#!/usr/bin/env bash
# Builds the parser fuzz targets and runs each for a while: `scripts/fuzz.sh` (10 s each, as the
# test command does) or `scripts/fuzz.sh 600` for a longer hunt. New inputs libFuzzer finds go
# to build/fuzz/found/<target>; the checked-in corpora in fuzz/corpus are only read. Without
# clang the targets are built with the default compiler and replay the corpora once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}

compiler=()
if command -v clang++ >/dev/null 2>&1; then compiler=(-DCMAKE_CXX_COMPILER=clang++); fi
cmake -S fuzz -B build/fuzz -G Ninja "${compiler[@]}" >/dev/null
cmake --build build/fuzz -j "${FUZZ_JOBS:-4}" >/dev/null

status=0
for target in save_stream record config plans replay; do
  found=build/fuzz/found/$target
  mkdir -p "$found"
  if [ ${#compiler[@]} -gt 0 ]; then
    if ! build/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
        -print_final_stats=1 -artifact_prefix="$found/" "$found" "fuzz/corpus/$target" \
        >"build/fuzz/$target.log" 2>&1; then
      echo "fuzz $target: FAILED (see build/fuzz/$target.log and $found/)"
      status=1
      continue
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$target.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $target: ok, $runs inputs in ${seconds}s"
  else
    build/fuzz/fuzz_$target "fuzz/corpus/$target" "$found" | sed "s/^/fuzz $target: /"
  fi
done
exit $status
