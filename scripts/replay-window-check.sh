#!/usr/bin/env bash
# Plays Day 1 with the mouse in a real window (Xvfb, driven by xdotool) while recording it, then
# replays the recording headless. Exits with the replay's code: 0 when it matches.
# Usage: bash scripts/replay-window-check.sh [OUTPUT_DIR]   (needs xvfb-run, xdotool and a build)
set -euo pipefail
cd "$(dirname "$0")/.."
game="$PWD/build/release/mintline"

if [[ "${1:-}" != "--inside" ]]; then
    out="${1:-$(mktemp -d)}"
    mkdir -p "$out"
    rm -rf "$out/data"
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "replay-window-check: $tool is needed" >&2; exit 2; }
    done
    [[ -x "$game" ]] || { echo "replay-window-check: build the game first ($game)" >&2; exit 2; }
    xvfb-run -a -s "-screen 0 540x960x24" bash "$0" --inside "$out"
    grep -q "User Data Saved => .*level 1," "$out/record.err" ||
        { echo "replay-window-check: Day 1 was not completed in the window; see $out/record.err" >&2; exit 1; }
    echo "recorded: $(grep -o 'Replay written to .*' "$out/record.err")"
    # The copy exported from the settings is the same run up to the press, and replays as such.
    exported=$(find "$out/data/exports" -name 'mintline-replay-*.bin' 2>/dev/null | head -n 1)
    [[ -n "$exported" ]] || { echo "replay-window-check: the settings exported nothing" >&2; exit 1; }
    set +e
    "$game" --headless --offline --replay "$exported" >"$out/exported.out" 2>"$out/exported.err"
    exportedCode=$?
    "$game" --headless --offline --replay "$out/window.bin" >"$out/replay.out" 2>"$out/replay.err"
    code=$?
    set -e
    echo "exported copy: $(cat "$out/exported.out")"
    cat "$out/replay.out"
    [[ "$exportedCode" -eq 0 ]] || exit "$exportedCode"
    exit "$code"
fi

out="$2"
"$game" --data-dir "$out/data" --seed 1 --seconds 300 --record "$out/window.bin" \
    >"$out/record.out" 2>"$out/record.err" &
pid=$!
# Waits until the log shows `pattern`, for at most `seconds`.
await() {
    local pattern="$1" seconds="$2"
    for _ in $(seq $((seconds * 10))); do
        grep -q "$pattern" "$out/record.err" 2>/dev/null && return 0
        sleep 0.1
    done
    echo "replay-window-check: gave up waiting for \"$pattern\"" >&2
    return 1
}
click() { xdotool mousemove "$1" "$2" click 1; }
hold() {  # x y seconds: press, drift a little while held, let go
    xdotool mousemove "$1" "$2" mousedown 1
    local steps=$(( ${3%.*} * 4 + 1 ))
    for i in $(seq "$steps"); do
        sleep 0.25
        xdotool mousemove $(($1 + i)) $(($2 + i / 2))
    done
    xdotool mouseup 1
}

drive() {
    await "Scene loaded: UserAgreement" 30 || return 1
    sleep 2
    click 270 665              # ACCEPT on the agreement
    await "Scene loaded: Game" 30 || return 1
    sleep 1.5
    click 485 63               # the settings gear
    sleep 1.5
    click 270 655              # Export this run (the run so far, to the data directory's exports)
    sleep 1
    click 472 167              # close the settings
    sleep 1
    click 270 745              # TAP TO START
    await "level_started level=0" 10 || return 1
    sleep 2.5
    xdotool mousemove 270 640 mousedown 1
    sleep 0.5
    xdotool mouseup 1           # pour the tube down towards its mark
    await "custom level_0_print " 15 || return 1
    sleep 2
    hold 270 560 6              # print the bale
    await "custom level_0_success " 20 || return 1
    sleep 2
    click 270 627              # x3 with video
    sleep 1.5
    click 270 810              # Complete on the simulated advert
    sleep 4
}
# A run that went wrong still ends cleanly and is still replayed: the log says how far it got.
drive || true
kill -TERM "$pid"
wait "$pid" || true
