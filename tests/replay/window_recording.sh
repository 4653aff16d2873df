#!/bin/bash
# Recordings made in the real window and replayed: under a virtual X server, `escape --replay`
# drives the window with pushed touch events (a part of the game, then the whole of it), and the game
# records the play as it always does. Each recording must replay headless, and in the window again,
# to the same save; the whole game's recording replays to the final screen; and with one tap spot of
# the scenes moved, the replay must stop at the line of the first tap on it.
#   window_recording.sh ESCAPE ESCAPE_SCRIPT SOURCE_DIR WORK_DIR
set -u
escape=$1 player=$2 source=$3 work=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
export SDL_AUDIODRIVER=dummy

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/install-deps.sh installs xvfb)"
command -v sqlite3 >/dev/null || fail "sqlite3 is missing (scripts/install-deps.sh installs it)"

in_window() {  # SCRIPT STORE: plays SCRIPT in the window on STORE, recorded beside it
    # Under the sanitizers: the X libraries SDL loads (D-Bus, the GL driver) keep allocations for the
    # life of the process, which the leak checker would report; the game's own code is checked for
    # leaks by the unit tests that record and replay headless.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        xvfb-run -a -s "-screen 0 800x1000x24" "$escape" --replay "$1" --speed 1000 --store "$2"
}
save_of() {
    sqlite3 "$1" "SELECT key, value FROM entries ORDER BY key" || fail "cannot read $1"
}
same_save() {  # A B
    [ "$(save_of "$1" | wc -l)" -gt 50 ] || fail "$1 holds almost nothing"
    diff <(save_of "$1") <(save_of "$2") >"$work/diff.txt" || fail "$2 differs from $1: $(head -20 "$work/diff.txt")"
}
the_recording() {  # FOLDER: its one recording
    local files=("$1"/recordings/*.script)
    [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "expected one recording in $1/recordings, found ${files[*]}"
    echo "${files[0]}"
}

# A part of the game, played in the window.
mkdir -p "$work/part" "$work/again"
in_window "$source/tests/replay/part.script" "$work/part/played.db" || fail "the part script does not play in the window"
part=$(the_recording "$work/part")
grep -q "reaches MoveManager.AAATigai on WALL_FRONT" "$part" || fail "the recording has no tap on AAATigai: $(cat "$part")"
"$player" --store "$work/part/replayed.db" "$part" || fail "the recording does not replay headless"
same_save "$work/part/played.db" "$work/part/replayed.db"
cp "$part" "$work/part.script"
in_window "$work/part.script" "$work/again/played.db" || fail "the recording does not replay in the window"
same_save "$work/part/played.db" "$work/again/played.db"

# The same recording on scenes where the first spot it taps has moved away.
mkdir -p "$work/moved" && cp -r "$source/content/scenes" "$work/moved/"
view="$work/moved/scenes/game/views/WALL_FRONT.json"
sed -i 's/"name": "Spot_AAATigai", "position": \[[-0-9.]*, [-0-9.]*\]/"name": "Spot_AAATigai", "position": [-150, -250]/' "$view"
grep -q '"Spot_AAATigai", "position": \[-150, -250\]' "$view" || fail "could not move Spot_AAATigai in $view"
line=$(grep -n "reaches MoveManager.AAATigai" "$work/part.script" | head -1 | cut -d: -f1)
out=$(ESCAPE_CONTENT_DIR="$work/moved" "$player" "$work/part.script" 2>&1)
status=$?
[ $status -eq 1 ] || fail "with the spot moved the replay ended with status $status: $out"
echo "$out" | grep -q "^$work/part.script:$line: the play has gone another way: the recorded tap reached MoveManager.AAATigai on WALL_FRONT" ||
    fail "expected the replay to stop at part.script:$line on the moved spot, got: $out"

# The whole game, played in the window: its recording replays to the final screen.
mkdir -p "$work/whole"
in_window "$source/tests/scripts/continue.script" "$work/whole/played.db" || fail "the whole game does not play in the window"
whole=$(the_recording "$work/whole")
"$player" --store "$work/whole/replayed.db" "$whole" || fail "the whole game's recording does not replay headless"
same_save "$work/whole/played.db" "$work/whole/replayed.db"
last=$(grep -n "reaches MoveManager.AAPush_Another" "$whole" | head -1 | cut -d: -f1)
[ -n "$last" ] || fail "the whole game's recording never taps the final screen's button"
{
    head -n $((last - 1)) "$whole"
    printf 'wait 1\nexpect visible OPENURL_Gamen == 1\npress MoveManager.SaveRecording\nexpect visible RecordingNote == 1\n'
} >"$work/to-the-end.script"
"$player" "$work/to-the-end.script" || fail "the whole game's recording does not reach the final screen"
# There, in the window on a save of its own, the final screen's button saves the recording beside it.
mkdir -p "$work/end"
in_window "$work/to-the-end.script" "$work/end/played.db" || fail "the final screen's button does not work in the window"
saved=("$work"/end/play-*.script)
[ -f "${saved[0]}" ] || fail "the final screen's button saved no recording beside the save: $(ls "$work/end")"
"$player" "${saved[0]}" || fail "the recording saved by the final screen's button does not replay"
# The menu's entry saves the recording as well, and says where.
mkdir -p "$work/menu"
printf 'wait 2.5\npress TitleManager.PushNewGame\nwait 5.5\npress Menu.Open\npress Menu.ExportRecording\nexpect visible Menu_RecordingNote == 1\nexpect text Menu_RecordingNote != "プレイの記録を保存できませんでした"\n' >"$work/menu.script"
in_window "$work/menu.script" "$work/menu/played.db" || fail "the menu's entry does not save the recording in the window"
saved=("$work"/menu/play-*.script)
[ -f "${saved[0]}" ] || fail "the menu's entry saved no recording beside the save: $(ls "$work/menu")"
"$player" "${saved[0]}" || fail "the recording saved from the menu does not replay"
echo "window recordings replay exactly: part ($(wc -l <"$part") lines) and the whole game ($(wc -l <"$whole") lines)"
