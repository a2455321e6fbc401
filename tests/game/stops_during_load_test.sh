#!/usr/bin/env bash
# A stop that arrives while the game is still loading its save ends it cleanly (exit code 0, no frame run)
# instead of killing it. The save is a named pipe, so the load waits until this script feeds it.
# Usage: stops_during_load_test.sh <vostrel executable> <scratch folder>
set -u
binary="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
save="$dir/ranch.save"
out="$dir/output.txt"
mkfifo "$save"

VOSTREL_SAVE="$save" "$binary" >"$out" 2>&1 &
pid=$!
# Opening the pipe for writing returns once the game has opened it for reading: it is inside the load.
exec 3>"$save"
kill -TERM "$pid"
printf '[ranch]\nlifecycle_version=4\nspecies="haunt"\nmoney=700\n' >&3
exec 3>&-
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
    echo "FAIL: vostrel exited with $code after a SIGTERM during its load:"
    cat "$out"
    exit 1
fi
if ! grep -q "main loop stopped" "$out"; then
    echo "FAIL: vostrel did not stop through its main loop:"
    cat "$out"
    exit 1
fi
echo "PASS: stopped cleanly after a SIGTERM during the load"
