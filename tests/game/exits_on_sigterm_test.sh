#!/usr/bin/env bash
# Starts the executable, waits until its main loop runs, sends SIGTERM and expects exit code 0.
set -u
binary="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

"$binary" >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 300); do  # up to 30 s on a loaded machine
    grep -q "main loop running" "$out" && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "vostrel exited before its main loop ran:"
        cat "$out"
        exit 1
    fi
    sleep 0.1
done
if ! grep -q "main loop running" "$out"; then
    echo "vostrel never reported its main loop"
    kill -KILL "$pid"
    exit 1
fi
kill -TERM "$pid"
wait "$pid"
code=$?
if [ "$code" -ne 0 ]; then
    echo "vostrel exited with $code after SIGTERM:"
    cat "$out"
    exit 1
fi
