#!/usr/bin/env bash
# model_preview_test.sh <vostrel> <output folder>
set -u
vostrel="$1"
out="$2"
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

# Headless with no settings: the hare's clips are listed (the viewer then runs on; stop it after a moment).
timeout 5 "$vostrel" --headless --scene scenes/model_preview >plain.log 2>&1
grep -q "^ANIMATIONS: .*idle" plain.log || { cat plain.log; fail "no ANIMATIONS line with no settings"; }

# The asset check's viewer capture of the ghost armor: a 1280 x 720 PNG and exit 0.
VOSTREL_ASSET=assets/monsters/ghost_armor.glb VOSTREL_SHOT="$out/asset_check.png" VOSTREL_SHOT_TIME=0.2 \
    timeout 60 "$vostrel" --scene scenes/asset_check >asset_check.log 2>&1
code=$?
[[ $code == 0 ]] || { cat asset_check.log; fail "the asset check's capture exited $code"; }
size=$(od -An -tu1 -j16 -N8 asset_check.png | tr -s ' ' | sed 's/^ //')
[[ "$size" == "0 0 5 0 0 0 2 208" ]] || fail "the asset check's capture is not 1280 x 720 ($size)"

VOSTREL_ANIM=nosuch VOSTREL_SHOT="$out/nosuch.png" VOSTREL_SHOT_TIME=0.2 \
    timeout 60 "$vostrel" --scene scenes/model_preview >nosuch.log 2>&1
code=$?
[[ $code == 0 ]] || { cat nosuch.log; fail "a capture with a missing clip exited $code"; }
grep -qx "no such animation: nosuch" nosuch.log || { cat nosuch.log; fail "no 'no such animation' line"; }
grep -q "^ANIMATIONS: .*idle" nosuch.log || { cat nosuch.log; fail "no ANIMATIONS line"; }
[[ -s nosuch.png ]] || fail "no screenshot written"

start=$(date +%s%N)
VOSTREL_MODEL=assets/monsters/nothing.glb VOSTREL_SHOT="$out/missing.png" \
    timeout 20 "$vostrel" --scene scenes/model_preview >missing.log 2>&1
code=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
[[ $code == 1 ]] || { cat missing.log; fail "a capture of a missing model exited $code"; }
grep -qx "could not load model: assets/monsters/nothing.glb" missing.log || { cat missing.log; fail "no error line"; }
[[ ! -e missing.png ]] || fail "a picture was written for a missing model"
echo "missing model: exit 1 after ${took} ms"

VOSTREL_SHOT="/nonexistent-folder/x.png" VOSTREL_SHOT_TIME=0 timeout 60 "$vostrel" --scene scenes/model_preview \
    >unwritable.log 2>&1
code=$?
[[ $code == 1 ]] || { cat unwritable.log; fail "an unwritable screenshot exited $code"; }
grep -q "could not write the screenshot /nonexistent-folder/x.png" unwritable.log || { cat unwritable.log; fail "no warning"; }
echo PASS
