#!/usr/bin/env bash
# VOSTREL_COMPAT_BENCH=1 prints the benchmark's start lines and its two result lines after 60 frames and
# exits with code 0; any other value ("true") leaves the program running.
# Usage: compat_bench_test.sh <vostrel executable> <scratch folder>
set -u
binary="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
out="$dir/bench.out"

fail() {
    echo "FAIL: $1"
    cat "$out"
    exit 1
}

VOSTREL_SAVE="$dir/bench.save" VOSTREL_COMPAT_BENCH=1 timeout 60 "$binary" >"$out" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the benchmark exited with $code"
# The renderer is the window's (an offscreen context here) or "none" where no window could be opened.
grep -qx -- "=== COMPAT BENCH START ===" "$out" || fail "no start line"
for line in "Renderer: .+" "Adapter:  .+" "Vendor:   .+"; do
    grep -Eqx -- "$line" "$out" || fail "no line '$line'"
done
grep -Eqx -- "--- 60 FRAMES IN [0-9]+ ms \(avg [0-9]+\.[0-9] FPS\) ---" "$out" || fail "no result line"
grep -Eqx -- "\[F60\] FPS=[0-9.]+ proc=[0-9.]+ms draws=[0-9]+ tris=[0-9]+ objs=[0-9]+ vram=[0-9.]+MB tex=[0-9.]+MB buf=[0-9.]+MB" \
    "$out" || fail "no [F60] line"

VOSTREL_SAVE="$dir/other.save" VOSTREL_COMPAT_BENCH=true "$binary" >"$out" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    grep -q "main loop running" "$out" && break
    kill -0 "$pid" 2>/dev/null || fail "vostrel exited before its main loop ran"
    sleep 0.1
done
sleep 1.5  # well past 60 frames
kill -0 "$pid" 2>/dev/null || fail "with VOSTREL_COMPAT_BENCH=true the program stopped by itself"
kill -TERM "$pid"
wait "$pid"
grep -q "COMPAT BENCH" "$out" && fail "VOSTREL_COMPAT_BENCH=true started the benchmark"
grep -q "60 FRAMES" "$out" && fail "VOSTREL_COMPAT_BENCH=true printed a result"
echo "PASS"
