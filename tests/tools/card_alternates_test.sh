#!/bin/bash
# check_card_alternates on a fresh scratch save, on the card artwork and thumbnails the build makes: it must
# pass whole, summary line and exit 0.
#   card_alternates_test.sh VOSTREL DIR [SOURCE_ASSETS GENERATED_ASSETS]
set -u
vostrel=$1 dir=$2
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir" || exit 1
unset VOSTREL_SPECIES VOSTREL_ENEMY VOSTREL_FOOLERY VOSTREL_ASSETS
VOSTREL_SAVE="$dir/vostrel-card-shop.save" "$vostrel" --tool check_card_alternates >out.txt 2>err.txt
code=$?
cat out.txt err.txt
grep -q '^CARD_ALTERNATES_CHECK PASS checks=[0-9]* failures=0$' out.txt || { echo "FAIL: no passing summary line"; exit 1; }
[ $code -eq 0 ] || { echo "FAIL: exit $code"; exit 1; }
