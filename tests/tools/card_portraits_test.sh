#!/bin/bash
# bake_card_portraits into scratch asset folders (VOSTREL_ASSETS): the id list's order and empty items, an
# unknown id, and a portraits folder that cannot be written.
set -u
vostrel=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir" || exit 1
unset VOSTREL_SPECIES VOSTREL_ENEMY VOSTREL_SAVE VOSTREL_PROFILE
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# bake NAME LIST: bakes LIST into NAME/ and leaves its exit code in $code and its lines in NAME.out.
bake() {
    VOSTREL_ASSETS="$dir/$1" VOSTREL_CARD_PORTRAIT="$2" "$vostrel" --tool bake_card_portraits >"$1.out" 2>"$1.err"
    code=$?
    cat "$1.out" "$1.err"
}

mkdir -p two
bake two "door,,cairn"
[ $code -eq 0 ] || fail "door,,cairn exit $code"
lines=$(grep '^CARD_PORTRAIT ' two.out | sed -E 's/ bounds=\[P: \([-0-9., ]+\), S: \([-0-9., ]+\)\]$//')
[ "$lines" = $'CARD_PORTRAIT door result=0\nCARD_PORTRAIT cairn result=0' ] || fail "door,,cairn lines: $lines"
files=$(cd two/cards/portraits 2>/dev/null && ls)
[ "$files" = $'cairn.png\ndoor.png' ] || fail "door,,cairn files: $files"

mkdir -p none
bake none "nosuch"
[ $code -eq 0 ] || fail "nosuch exit $code"
grep -q '^CARD_PORTRAIT ' none.out && fail "nosuch printed a result line"
[ -z "$(find none -type f)" ] || fail "nosuch wrote files: $(find none -type f)"

# A portraits folder nothing can be written into: read-only, or (for a user whom permissions do not stop)
# a plain file in its place. Every id still gets its line, and the run fails.
mkdir -p locked/cards/portraits
chmod 555 locked/cards/portraits
if touch locked/cards/portraits/probe 2>/dev/null; then
    chmod 755 locked/cards/portraits
    rm -rf locked/cards/portraits
    : >locked/cards/portraits
fi
bake locked "door,cairn"
chmod -R u+w locked 2>/dev/null
[ $code -eq 1 ] || fail "unwritable folder exit $code"
lines=$(grep '^CARD_PORTRAIT ' locked.out | sed -E 's/ bounds=.*$//')
[ "$lines" = $'CARD_PORTRAIT door result=1\nCARD_PORTRAIT cairn result=1' ] || fail "unwritable folder lines: $lines"

[ $failed -eq 0 ] && echo "card portraits baked as listed"
exit $failed
