#!/bin/bash
# A card check on a fresh scratch save in its own folder: it passes with its summary line and exit 0. While
# none of the named asset files exists in either asset folder (the build does not make them yet), exactly
# the failure lines that their absence explains may fail, with exit 1; once any of them exists, the check
# must pass whole.
#   card_check_row.sh VOSTREL DIR TOOL PASS_RE FAIL_SUMMARY_RE TAG TOLERATED_RE SOURCE_ASSETS GENERATED_ASSETS FILE...
set -u
vostrel=$1 dir=$2 tool=$3 pass=$4 fail_summary=$5 tag=$6 tolerated=$7 source_assets=$8 generated_assets=$9
shift 9
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir" || exit 1
unset VOSTREL_SPECIES VOSTREL_ENEMY VOSTREL_FOOLERY VOSTREL_TOWN
VOSTREL_SAVE="$dir/vostrel-card-shop.save" "$vostrel" --tool "$tool" >out.txt 2>err.txt
code=$?
cat out.txt err.txt
if grep -q -E "^$pass\$" out.txt && [ $code -eq 0 ]; then
    exit 0
fi
grep -q -E "^$fail_summary" out.txt || { echo "FAIL: no summary line (exit $code)"; exit 1; }
for file in "$@"; do
    if [ -e "$source_assets/$file" ] || [ -e "$generated_assets/$file" ]; then
        echo "FAIL: $file exists, so no failure is allowed"
        exit 1
    fi
done
if grep "^$tag" err.txt | grep -v -E "^$tag($tolerated)\$" | grep -q .; then
    echo "FAIL: a check failed that the missing assets do not explain"
    exit 1
fi
[ $code -eq 1 ] || { echo "FAIL: exit $code after failed checks"; exit 1; }
echo "only the checks of the missing assets failed"
