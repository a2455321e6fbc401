#!/bin/bash
# check_card_alternates on a fresh scratch save. It must pass whole: summary line and exit 0. While the
# build makes no card artwork or thumbnails, a failure line is allowed only when the file that explains it
# is missing from both asset folders (an alternate's own artwork or thumbnail, or, for the shop's switch
# back to the original, the base card's artwork), with exit 1; every other line must pass.
#   card_alternates_test.sh VOSTREL DIR SOURCE_ASSETS GENERATED_ASSETS
set -u
vostrel=$1 dir=$2 source_assets=$3 generated_assets=$4
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir" || exit 1
unset VOSTREL_SPECIES VOSTREL_ENEMY VOSTREL_FOOLERY VOSTREL_ASSETS
VOSTREL_SAVE="$dir/vostrel-card-shop.save" "$vostrel" --tool check_card_alternates >out.txt 2>err.txt
code=$?
cat out.txt err.txt
if grep -q '^CARD_ALTERNATES_CHECK PASS checks=[0-9]* failures=0$' out.txt && [ $code -eq 0 ]; then
    exit 0
fi
grep -q '^CARD_ALTERNATES_CHECK FAIL checks=[0-9]* failures=' out.txt || { echo "FAIL: no summary line (exit $code)"; exit 1; }

declare -A base=([door_pop_comic]=door [lamp_spirit_rain_woodblock]=lamp_spirit
                 [ghost_armor_stained_glass]=ghost_armor [kettlewisp_porcelain]=kettlewisp
                 [filament_woodcut]=filament [sproingo_surreal]=sproingo)
missing() {
    [ ! -e "$source_assets/cards/$1" ] && [ ! -e "$generated_assets/cards/$1" ]
}
# The file whose absence explains a failure line; nothing for any other line.
explained_by() {
    local text=${1#CARD_ALTERNATES: }
    case "$text" in
        "Missing independent alternate artwork: "* | "Selected alternate did not use its illustration: "* | \
        "Selected alternate used the wrong full artwork: "*)
            echo "art/${text##*: }.png" ;;
        "Missing independent alternate thumbnail: "* | "Alternate row loaded the wrong edition thumbnail: "*)
            echo "thumbs/${text##*: }.png" ;;
        "Switching back to original retained alternate artwork: "*)
            local id=${text##*: }
            [ -n "${base[$id]:-}" ] && echo "art/${base[$id]}.png" ;;
        "Expected only selected artwork "*", found []")
            local id=${text#Expected only selected artwork }
            echo "art/${id%, found []}.png" ;;
    esac
}
unexplained=0
while IFS= read -r line; do
    file=$(explained_by "$line")
    if [ -z "$file" ] || ! missing "$file"; then
        echo "FAIL: not explained by a missing artwork file: $line"
        unexplained=1
    fi
done < <(grep '^CARD_ALTERNATES: ' err.txt)
[ $unexplained -eq 0 ] || exit 1
[ $code -eq 1 ] || { echo "FAIL: exit $code after failed checks"; exit 1; }
echo "only the checks of the missing card artwork failed"
