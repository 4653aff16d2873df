#!/usr/bin/env bash
# A second game started on a save that a running game owns: the game must say so and end with status 1
# without changing a byte of the save, and the scripted player must refuse the store the same way.
# The running game is stood in for by flock(1) holding the save's lock.
# usage: second_window.sh ESCAPE ESCAPE_SCRIPT
set -u
game=${1:?escape path}
player=${2:?escape-script path}
command -v flock >/dev/null || { echo "second_window: flock not found"; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/second_window.XXXXXX")
trap 'rm -rf "$work"' EXIT
# SDL's folder for the game's saves under XDG_DATA_HOME.
save="$work/studio/escape/store.db"
mkdir -p "$(dirname "$save")"
echo "# opens the store only" >"$work/open.script"
"$player" --store "$save" "$work/open.script" >/dev/null || { echo "second_window: cannot make a save"; exit 1; }
before=$(cd "$(dirname "$save")" && ls -A && cat store.db* | md5sum)

failures=0
flock -o "$save.lock" env XDG_DATA_HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 60 "$game" >"$work/game.out" 2>&1
rc=$?
if [ "$rc" -ne 1 ] || ! grep -q "already running" "$work/game.out"; then
    echo "FAIL: the second game ended with status $rc and said:"; sed 's/^/  | /' "$work/game.out"
    failures=$((failures + 1))
fi
flock -o "$save.lock" "$player" --store "$save" "$work/open.script" >"$work/player.out" 2>&1
rc=$?
if [ "$rc" -ne 1 ] || ! grep -q "is in use by a game that is running" "$work/player.out"; then
    echo "FAIL: the scripted player ended with status $rc and said:"; sed 's/^/  | /' "$work/player.out"
    failures=$((failures + 1))
fi
after=$(cd "$(dirname "$save")" && ls -A && cat store.db* | md5sum)
if [ "$before" != "$after" ]; then
    echo "FAIL: the save changed:"; echo "$before" | sed 's/^/  before | /'; echo "$after" | sed 's/^/  after  | /'
    failures=$((failures + 1))
fi
# Once the lock is free the save opens as before.
"$player" --store "$save" "$work/open.script" >/dev/null || { echo "FAIL: the save does not open afterwards"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "second_window: the second game and the scripted player left the save alone"
exit $((failures > 0))
