#!/usr/bin/env bash
# Records the demo's play-through again as an input replay: writes the demo, plays it headless on
# the fixed frame clock with the keys of tests/app/demo_play/keys.txt, and keeps what the game's
# own replay recorded in tests/app/demo_play/demo.replay. Run it whenever the demo changes: the
# end-to-end test refuses a replay recorded with another version of the demo.
#
# Usage: scripts/record-demo-replay.sh [BUILD_DIR]    (default: build-test)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-test}"
play="$root/tests/app/demo_play"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target zeft-game zeft-demo
"$build/tools/demo/zeft-demo" "$work/game"
# The keys end with the title's "Quit", which ends the game by itself; the frame limit only stops
# a run whose keys no longer reach it.
(cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen LANG=C \
    ASAN_OPTIONS=detect_leaks=0 LP_NUM_THREADS=0 ZEFT_FIXED_FRAME_CLOCK=1 \
    ZEFT_INPUT_SCRIPT="$play/keys.txt" ZEFT_REPLAY_RECORD="$work/demo.replay" \
    ZEFT_AUDIO_DUMP="$work/audio.f32" ZEFT_QUIT_AFTER_FRAMES=6000 "$build/src/zeft-game")
cp "$work/demo.replay" "$play/demo.replay"
echo "recorded $(sed -n 3p "$play/demo.replay") into $play/demo.replay"
