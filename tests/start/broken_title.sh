#!/usr/bin/env bash
# A game whose title scene cannot be loaded ends at start with status 1 and tells the player why, from
# the strings tables, in the language of the settings (the system's when the save has none). On the
# dummy video driver, as here, the words go to stderr only: no message box waits for a click.
# usage: broken_title.sh ESCAPE ESCAPE_SCRIPT SOURCE_DIR
set -u
game=${1:?escape path}
player=${2:?escape-script path}
source=${3:?source folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/broken_title.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The text the dialog shows, from a strings table: its first line (the table writes breaks as \n).
dialog_text() { sed -n 's/^app\.cannot_start\.text = //p' "$source/content/strings/$1.txt" | sed 's/\\n.*//'; }
en=$(dialog_text en)
ja=$(dialog_text ja)
[ -n "$en" ] && [ -n "$ja" ] && [ "$en" != "$ja" ] || { echo "broken_title: no dialog text in the tables"; exit 2; }

# Plays SCENES (a content folder) on SAVE with the system's language LANG; the rest are the game's
# arguments. Sets rc and out.
play() {
    local scenes=$1 save=$2 lang=$3
    shift 3
    env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$lang" ESCAPE_CONTENT_DIR="$scenes" XDG_DATA_HOME="$work/data" \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 "$game" --store "$save" "$@" >"$work/out" 2>&1
    rc=$?
    out=$(cat "$work/out")
}

mkdir -p "$work/whole" "$work/broken"
cp -r "$source/content/scenes" "$work/whole/"
cp -r "$source/content/scenes" "$work/broken/"
# The title scene cut short: no longer a whole JSON text.
head -c 300 "$source/content/scenes/TitleScene.json" >"$work/broken/scenes/TitleScene.json"

# Control: the whole copy starts, plays a moment and ends well, without the dialog's words.
play "$work/whole" "$work/control.db" en_US.UTF-8 --seconds 0.5
if [ "$rc" -ne 0 ] || grep -qF "$en" <<<"$out"; then
    fail "the whole copy of the scenes ended with status $rc:"; sed 's/^/  | /' <<<"$out"
fi

# The save's language setting (1 Japanese, 2 English) wins over the system's.
echo "store KEY_SETTING_LANGUAGE 2" >"$work/english.script"
"$player" --store "$work/english.db" "$work/english.script" >/dev/null || { echo "broken_title: cannot make a save"; exit 2; }
while read -r lang save want; do
    expected=$ja
    [ "$want" = en ] && expected=$en
    play "$work/broken" "$work/$save" "$lang"
    if [ "$rc" -ne 1 ]; then
        fail "$lang on $save: ended with status $rc, not 1:"; sed 's/^/  | /' <<<"$out"
    elif ! grep -qF "cannot load the scene TitleScene" <<<"$out" || ! grep -qF "escape: $expected" <<<"$out"; then
        fail "$lang on $save: the player is not told in $want:"; sed 's/^/  | /' <<<"$out"
    fi
done <<'CASES'
en_US.UTF-8 new-en.db en
ja_JP.UTF-8 new-ja.db ja
ja_JP.UTF-8 english.db en
CASES
[ "$failures" -eq 0 ] && echo "broken_title: the game ends with status 1 and says why in the player's language"
exit $((failures > 0))
