#!/bin/sh
# Shows every hint and answer page in one language with the scripted player and tiles them into one
# contact sheet: a row holds four steps, each step's hint page beside its answer page.
# Usage: scripts/hint-pages.sh ja|en OUT.png   (after a build; BUILD, the build folder, default build)
# The pages come up as a player reaches them: each step's mark is set in the order of the game,
# and the hint panel is opened with its own buttons (with no advertisement to fill, every page is
# free).
set -e
cd "$(dirname "$0")/.."
case "$#:$1" in
    2:ja | 2:en) ;;
    *) echo "usage: $0 ja|en OUT.png" >&2; exit 2 ;;
esac
language=$1
out=$2
BUILD=${BUILD:-build}
scripts/install-deps.sh imagemagick
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The marks of the steps, in the order the hint pages follow them (the third is the panel's pieces).
steps="MoveManager.t1open MoveManager.t2open ItemManager.tama2_In MoveManager.t3open MoveManager.t4open
MoveManager.t5open ItemManager.tama7_In MoveManager.t6open MoveManager.t24open MoveManager.t8open
MoveManager.t9open MoveManager.t22open ItemManager.tama3_In ItemManager.key_In MoveManager.t10open
MoveManager.t13open MoveManager.t14open pieces MoveManager.t11open MoveManager.t12open
MoveManager.t19open MoveManager.t20open MoveManager.t21open MoveManager.t23open MoveManager.t15open
MoveManager.t18open MoveManager.t16open ItemManager.tama6_In MoveManager.t17open"
{
    echo "ads nofill"
    echo "scene GameScene"
    echo "wait 0.5"
    page=0
    for step in $steps; do
        n=$(printf %02d $page)
        for kind in Hint Anser; do
            echo "press MoveManager.Hint_or_Anser_Check"
            echo "press MoveManager.${kind}_Check"
            echo "expect MoveManager.Kouryaku_Page_In == $page"
            echo "screenshot $work/${n}_$([ $kind = Hint ] && echo 1 || echo 2)$kind.png"
            echo "press MoveManager.Hint_or_Anser_Check_Close"
        done
        if [ "$step" = pieces ]; then
            for i in 0 1 2; do echo "set ItemManager.PanelA_In[$i] 1"; done
        else
            echo "set $step 1"
        fi
        page=$((page + 1))
    done
} > "$work/pages.script"
"$BUILD/escape-script" --language "$language" "$work/pages.script"

# The card of each screenshot (the canvas at 2x: the card is 680 x 840 from (60, 280)), in the
# order of the names.
set --
for shot in "$work"/*.png; do set -- "$@" "${shot}[680x840+60+280]"; done
montage "$@" -tile 8x -geometry 340x420+4+4 -background '#3C322D' "$out"
echo "hint-pages: $out"
