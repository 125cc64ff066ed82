#!/usr/bin/env bash
# What an idle windowed menu costs: the game in a 540x960 Xvfb window, the user agreement
# accepted with a click, the game scene loaded and left to settle, then the game's CPU time
# (all its threads, from /proc) over a stretch of wall time, in cores.
# Usage: bash scripts/idle-cpu.sh [DISPLAY_NUMBER] [GAME] [MEASURED_SECONDS] [SETTLE_SECONDS]
#   (needs Xvfb and xdotool; defaults :31, build/release/mintline, 20 s, 3 s)
set -euo pipefail
cd "$(dirname "$0")/.."
display="${1:-31}" game="${2:-$PWD/build/release/mintline}" seconds="${3:-20}" settle="${4:-3}"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle-cpu: $tool is needed" >&2; exit 2; }
done
work=$(mktemp -d)
Xvfb ":$display" -screen 0 540x960x24 >/dev/null 2>&1 &
xvfb=$!
game_pid=""
cleanup() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$display"
sleep 1.5
"$game" --data-dir "$work/data" >"$work/game.log" 2>&1 &
game_pid=$!
await() {
    for _ in $(seq 300); do
        grep -q "$1" "$work/game.log" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "idle-cpu: gave up waiting for \"$1\"" >&2
    exit 1
}
await "Scene loaded: UserAgreement"
sleep 2
xdotool mousemove 270 665 click 1   # ACCEPT
await "Scene loaded: Game"
xdotool mousemove 10 10
sleep "$settle"
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
c0=$(cpu) t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu) t1=$(date +%s.%N)
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "idle cpu %.3f cores over %.1f s\n", (c1 - c0) / hz / (t1 - t0), t1 - t0 }'
