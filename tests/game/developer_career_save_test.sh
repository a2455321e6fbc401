#!/bin/sh
# The game started on a scratch save with a developer career switched on adopts that career and writes the
# whole save (74 keys under "ranch") before its main loop runs; it stops cleanly on SIGINT.
# Usage: developer_career_save_test.sh <vostrel executable> <scratch folder>
set -u
vostrel="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
save="$dir/filament.save"

VOSTREL_SAVE="$save" VOSTREL_FILAMENT_CAREER=1 "$vostrel" &
pid=$!
tries=0
while [ ! -f "$save" ] && [ "$tries" -lt 400 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
    tries=$((tries + 1))
done
kill -INT "$pid" 2>/dev/null
wait "$pid"
status=$?

fail() {
    echo "FAIL: $1"
    [ -f "$save" ] && cat "$save"
    exit 1
}
[ "$status" -eq 0 ] || fail "vostrel exited with $status"
[ -f "$save" ] || fail "no save was written at $save"
[ "$(head -n 1 "$save")" = "[ranch]" ] || fail "the save does not start with the ranch section"
[ "$(grep -c '^\[' "$save")" -eq 1 ] || fail "the save holds more than one section"
keys=$(grep -c '^[a-z_]*=' "$save")
[ "$keys" -eq 74 ] || fail "the save holds $keys keys, not 74"
[ "$(sed -n 2p "$save")" = "lifecycle_version=5" ] || fail "the first key is not lifecycle_version=5"
grep -q '^species="filament"$' "$save" || fail "the filament career was not adopted"
[ "$(tail -n 1 "$save" | cut -d= -f1)" = "board_won" ] || fail "the last key is not board_won"
echo "PASS: $keys keys in $save"
