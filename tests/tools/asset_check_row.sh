#!/usr/bin/env bash
# asset_check_row.sh <vostrel> <model path> <expected exit status> [expected FAIL text]...
# Runs the asset check's report mode on one model and checks the status, that the last line is the summary
# with as many failures as expected, and that the FAIL lines are exactly the expected ones.
set -u
vostrel="$1" model="$2" want_code="$3"
shift 3
out=$(VOSTREL_ASSET="$model" VOSTREL_ASSET_REPORT=1 timeout 60 "$vostrel" --headless --scene scenes/asset_check 2>&1)
code=$?
report=$(printf '%s\n' "$out" | grep '^\[asset\] ')
fail() { printf '%s\n' "$report"; echo "FAIL: $*"; exit 1; }
[[ $code == "$want_code" ]] || fail "$model: exit status $code, expected $want_code"
last=$(printf '%s\n' "$report" | tail -1)
[[ $last =~ ^\[asset\]\ ([0-9]+)\ fail,\ ([0-9]+)\ warn$ ]] || fail "$model: the last line is not the summary: $last"
[[ ${BASH_REMATCH[1]} == "$#" ]] || fail "$model: ${BASH_REMATCH[1]} failures, expected $#"
got=$(printf '%s\n' "$report" | sed -n 's/^\[asset\] FAIL  //p' | sort)
want=$(for line in "$@"; do printf '%s\n' "$line"; done | sort)
[[ "$got" == "$want" ]] || fail "$model: FAIL lines differ:"$'\n'"got:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
echo "PASS $model: $last"
