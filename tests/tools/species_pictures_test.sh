#!/usr/bin/env bash
# species_pictures_test.sh <vostrel> <picture_share> <folder> <tool> <save> <capture variable> <summary regex>
#                          <picture> <background: rrggbb or corner> <levels> <least share> <file>...
# A check with captures, as a developer runs it: once without its capture variable and once with
# it naming a folder (on the offscreen GL driver). Both runs end with 0 and print the same summary line; the
# folder then holds exactly the files given; and in <picture> the monster (or the board) shows: the pixels that differ
# from the studio's background colour (by more than <levels>) cover between <least share> (0.05 for a
# solid body) and 80 % of the frame. The pictures stay in <folder>/pictures for a person to look at.
# A capture variable written NAME:PREFIX names a path prefix instead of a folder (NAME=<folder>/pictures/PREFIX);
# NAME=VALUE@FOLDER sets the variable to VALUE and finds the pictures in FOLDER under the run's working folder;
# -@FOLDER is a tool that draws whenever it has a display: its plain run has none (SDL's dummy video driver);
# a file written NAME=WIDTHxHEIGHT must also have that size. CAPTURE_CHECKS=N in the environment: the captured
# run makes N checks more (the layout checks of its pictures), so its first count is N higher.
set -u
vostrel="$1" share_tool="$2" folder="$3" tool="$4" save="$5" variable="$6" summary="$7" picture="$8" background="$9"
levels="${10}" least="${11}"
shift 11
capture_value="$folder/pictures"
pictures="$folder/pictures"
if [[ $variable == *=*@* ]]; then
    capture_value="${variable#*=}"
    capture_value="${capture_value%%@*}"
    pictures="$folder/captured/${variable#*@}"
    variable="${variable%%=*}"
elif [[ $variable == *:* ]]; then
    capture_value="$folder/pictures/${variable#*:}"
    variable="${variable%%:*}"
fi
plain_driver=offscreen
if [[ $variable == -@* ]]; then
    pictures="$folder/captured/${variable#-@}"
    variable="" capture_value="" plain_driver=dummy
fi
fail() { echo "FAIL $tool: $*"; exit 1; }
rm -rf "$folder/plain" "$folder/captured" "$folder/pictures"
mkdir -p "$folder/plain" "$folder/captured" "$folder/pictures"
run() {
    local save_folder="$1" captures="$2" driver="${3:-offscreen}"
    (cd "$save_folder" && env -u VOSTREL_SPECIES -u VOSTREL_ENEMY -u DOOR_CAPTURE -u ARMOR_CAPTURE -u LAMP_CAPTURE \
        -u VOSTREL_TODAY_CAPTURE -u VOSTREL_CARD_CAPTURE -u VOSTREL_TOWN -u VOSTREL_FOOLERY \
        SDL_VIDEODRIVER="$driver" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$folder/data" \
        VOSTREL_SAVE="$save_folder/$save" ${variable:+${captures:+"$variable=$captures"}} timeout 900 "$vostrel" --tool "$tool" 2>&1)
}
plain=$(run "$folder/plain" "" "$plain_driver")
plain_code=$?
captured=$(run "$folder/captured" "$capture_value")
captured_code=$?
plain_line=$(printf '%s\n' "$plain" | grep -E "$summary" | tail -1)
captured_line=$(printf '%s\n' "$captured" | grep -E "$summary" | tail -1)
[[ $plain_code == 0 && -n $plain_line ]] || fail "without captures: exit $plain_code, summary '$plain_line'"
[[ $captured_code == 0 && -n $captured_line ]] || fail "with captures: exit $captured_code, summary '$captured_line'"
compared_line="$captured_line"
if [[ -n ${CAPTURE_CHECKS:-} && $captured_line =~ ^([^0-9]*)([0-9]+)(.*)$ ]]; then
    compared_line="${BASH_REMATCH[1]}$((BASH_REMATCH[2] - CAPTURE_CHECKS))${BASH_REMATCH[3]}"
fi
[[ $plain_line == "$compared_line" ]] || fail "the summaries differ: '$plain_line' without captures, '$captured_line' with"
printf '%s\n' "$captured" | grep -q '^\[app\] started in a .*window (offscreen' || fail "the captured run did not draw on GL"

[[ $pictures == "$folder/pictures" || ! -e $folder/plain/${pictures#"$folder/captured/"} ]] ||
    fail "the run without captures wrote pictures"
got=$(cd "$pictures" && ls | sort)
want=$(printf '%s\n' "${@%%=*}" | sort)
[[ $got == "$want" ]] || fail "the capture folder differs:"$'\n'"got:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"

for file in "$@"; do
    [[ $file == *=* ]] || continue
    sized=$("$share_tool" "$pictures/${file%%=*}" corner) || fail "cannot read ${file%%=*}"
    [[ $sized == *" size=${file#*=}" ]] || fail "${file%%=*} is not ${file#*=}: $sized"
done

measured=$("$share_tool" "$pictures/$picture" "$background" "$levels") || fail "cannot measure $picture"
size=1280x720
for file in "$@"; do [[ $file == "$picture="* ]] && size="${file#*=}"; done
[[ $measured =~ share=([0-9.]+)\ size=$size ]] || fail "$picture: $measured"
awk -v s="${BASH_REMATCH[1]}" -v least="$least" 'BEGIN { exit !(s >= least && s <= 0.80) }' ||
    fail "$picture: the monster covers ${BASH_REMATCH[1]} of the frame (want $least to 0.80)"
echo "PASS $tool: $captured_line; $picture $measured"
