#!/bin/bash
# The command line of vostrel: --help, the tool help, the bad forms (one reason line and the usage on
# standard error, exit 2) and a guard refusal, none of which may write a file: the per-user folder is
# redirected to an empty folder that must stay without files.
set -u
vostrel=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir/data" "$dir/home"
cd "$dir" || exit 1
export XDG_DATA_HOME="$dir/data" HOME="$dir/home"
unset VOSTREL_SAVE VOSTREL_SPECIES VOSTREL_ENEMY
fail=0
bad() { echo "FAIL: $*"; fail=1; }

"$vostrel" --help >out.txt 2>err.txt
code=$?
[ $code -eq 0 ] || bad "--help exited $code"
grep -q '^usage: vostrel' out.txt || bad "--help printed no usage"
grep -q '  sim_mind  ' out.txt || bad "--help lists no sim_mind"
grep -q '  scenes/ranch' out.txt || bad "--help lists no ranch scene"

"$vostrel" --tool tools/sim_mind --help >out.txt 2>err.txt
code=$?
[ $code -eq 0 ] || bad "--tool sim_mind --help exited $code"
grep -q '^usage: vostrel --tool sim_mind' out.txt || bad "no tool help"

check_refused() {
    local reason=$1
    shift
    "$vostrel" "$@" >out.txt 2>err.txt
    local code=$?
    [ $code -eq 2 ] || bad "$* exited $code"
    [ "$(head -n 1 err.txt)" = "$reason" ] || bad "$*: first error line '$(head -n 1 err.txt)'"
    grep -q '^usage: vostrel' err.txt || bad "$*: no usage on standard error"
    [ -s out.txt ] && bad "$*: wrote to standard output"
}
check_refused "vostrel: unknown option '--frobnicate'" --frobnicate
check_refused "vostrel: --tool needs a name" --tool
check_refused "vostrel: no tool 'chek_cairn'" --tool chek_cairn
check_refused "vostrel: '--' without --tool" -- x
check_refused "vostrel: no scene 'scenes/nowhere'" --scene scenes/nowhere

# A guarded tool with no scratch save: exit 2, silently for the care simulation.
VOSTREL_SAVE= "$vostrel" --tool sim_mind >out.txt 2>err.txt
code=$?
[ $code -eq 2 ] || bad "sim_mind without a save exited $code"
[ -s err.txt ] && bad "sim_mind refused with words: $(cat err.txt)"
VOSTREL_SAVE= "$vostrel" --tool test_ladder >out.txt 2>err.txt
code=$?
[ $code -eq 2 ] || bad "test_ladder without a save exited $code"
[ -s err.txt ] && bad "test_ladder refused with words: $(cat err.txt)"
# Every guarded check with no scratch save: exit 2 with its refusal line (or none), and nothing written.
while IFS='|' read -r tool line; do
    VOSTREL_SAVE= "$vostrel" --tool "$tool" >out.txt 2>err.txt
    code=$?
    [ $code -eq 2 ] || bad "$tool without a save exited $code"
    [ "$(cat err.txt)" = "$line" ] || bad "$tool refused with '$(cat err.txt)', want '$line'"
    # A save named for the tool but inside the per-user folder is the player's: refused too.
    VOSTREL_SAVE="$dir/data/vostrel/$tool-cairn-door-ghost-armor-haunted-armor-lamp-vostrel-tabby-vostrel-card-shop.save" \
        "$vostrel" --tool "$tool" >out.txt 2>err.txt
    code=$?
    [ $code -eq 2 ] || bad "$tool with a save in the per-user folder exited $code"
done <<'TOOLS'
check_cairn|Set VOSTREL_SAVE to an isolated Cairn test save
check_ghost_armor_game|Use an isolated ghost-armor test save
check_haunted_armor_game|Use an isolated haunted-armor test save
check_door|Use an isolated door test save
check_lamp_spirit|An isolated lamp test save is required
check_door_guitar|Use an isolated door-guitar save
check_today_board|Use a separate today-check.save; this test completes a cup.
check_card_alternates|Use an absolute temporary vostrel-card-shop save for this check.
check_card_shop|Use a temporary vostrel-card-shop save for this check.
check_card_3d|Use an absolute isolated vostrel-card-shop save for the 3D check.
check_ranch_cat|
check_door_scenes|
check_ghost_armor_scenes|
check_haunted_armor_scenes|
check_lamp_spirit_scenes|
check_ranch_tabby_asset|
capture_ranch_tabby|
TOOLS

VOSTREL_SAVE="$dir/data/vostrel/sim-mind.save" "$vostrel" --tool sim_mind >out.txt 2>err.txt
code=$?
[ $code -eq 2 ] || bad "sim_mind with a save in the per-user folder exited $code"

# A model that does not load is unusable input: 1, not a silent success.
"$vostrel" --tool probe_anim -- assets/monsters/nosuch.glb >out.txt 2>err.txt
code=$?
[ $code -eq 1 ] || bad "probe_anim on a missing model exited $code"
grep -q '^NO SCENE at assets/monsters/nosuch.glb$' out.txt || bad "probe_anim printed: $(cat out.txt)"

files=$(find "$dir/data" "$dir/home" -type f)
[ -z "$files" ] || bad "files written: $files"
exit $fail
