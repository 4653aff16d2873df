#!/bin/sh
# Plays every synthesised clip one after another, printing its id first, to listen through the set.
# Usage: scripts/play-all-sounds.sh [BUILD_DIR] [FILTER]   (FILTER: part of an id, e.g. "se/" or "bgm/")
# Build the clips first: cmake --build BUILD_DIR --target sounds
set -e
build="${1:-build}"
filter="${2:-}"
dir="$build/assets/sound"
if [ ! -d "$dir" ]; then
    echo "No clips in $dir; build them with: cmake --build $build --target sounds" >&2
    exit 1
fi
if command -v play >/dev/null 2>&1; then
    player="play -q"
elif command -v aplay >/dev/null 2>&1; then
    player="aplay -q"
    echo "(playing with aplay; for sox's play: sudo apt-get install sox)"
else
    echo "No player found. Install sox (sudo apt-get install sox) or alsa-utils for aplay." >&2
    exit 1
fi
find "$dir" -name '*.wav' | sort | while read -r wav; do
    id="${wav#"$dir"/}"
    id="${id%.wav}"
    case "$id" in *"$filter"*) ;; *) continue ;; esac
    echo "$id"
    $player "$wav" || echo "  (could not play $wav)"
done
