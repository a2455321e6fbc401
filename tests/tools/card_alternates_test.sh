#!/bin/bash
# check_card_alternates on a fresh scratch save. The build makes no card artwork or thumbnails yet, so the
# alternates' two artwork checks fail for want of files; every other line must pass. Once the artwork
# exists the tool passes whole, and so must this test.
set -u
vostrel=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir" || exit 1
unset VOSTREL_SPECIES VOSTREL_ENEMY VOSTREL_FOOLERY
VOSTREL_SAVE="$dir/vostrel-card-shop.save" "$vostrel" --tool check_card_alternates >out.txt 2>err.txt
code=$?
cat out.txt err.txt
if grep -q '^CARD_ALTERNATES_CHECK PASS checks=[0-9]* failures=0$' out.txt && [ $code -eq 0 ]; then
    exit 0
fi
grep -q '^CARD_ALTERNATES_CHECK FAIL checks=[0-9]* failures=' out.txt || { echo "FAIL: no summary line"; exit 1; }
if grep '^CARD_ALTERNATES: ' err.txt | grep -v -E '^CARD_ALTERNATES: Missing independent alternate (artwork|thumbnail): ' | grep -q .; then
    echo "FAIL: a check other than the missing artwork failed"
    exit 1
fi
[ $code -eq 1 ] || { echo "FAIL: exit $code after failed checks"; exit 1; }
echo "only the missing card artwork failed"
