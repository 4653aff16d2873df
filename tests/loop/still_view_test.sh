#!/bin/bash
# The game's own window loop, with `escape --stats`: a still view runs its frames but draws none; the
# title, whose prompt blinks, draws every frame it runs. SDL's dummy video driver stands in for a
# screen, the save goes to a folder of its own.
set -u
escape=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

# The stats lines after the first second (start-up), as "frames drawn" pairs.
figures() {
    XDG_DATA_HOME=$dir SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none "$escape" --stats --scene "$1" --seconds 3.6 \
        2>"$dir/$1.err" | grep '^stats ' | tail -n +2 |
        sed -E 's/.*frames=([0-9]+) drawn=([0-9]+).*/\1 \2/'
}

check() {  # scene, rule over $frames and $drawn, what the rule says
    local lines=0
    while read -r frames drawn; do
        lines=$((lines + 1))
        if ! eval "$2"; then
            echo "$1: $3, but a second had frames=$frames drawn=$drawn" >&2
            status=1
        fi
    done < <(figures "$1")
    if [ "$lines" -lt 2 ]; then
        echo "$1: expected a stats line a second, got $lines after the first" >&2
        cat "$dir/$1.err" >&2
        status=1
    fi
}

# A loaded machine runs fewer frames; twenty a second still show the loop going.
check GameScene '[ "$frames" -ge 20 ] && [ "$drawn" -eq 0 ]' "a still view should run frames and draw none"
check TitleScene '[ "$frames" -ge 20 ] && [ "$drawn" -eq "$frames" ]' "the blinking title should draw every frame"
exit $status
