#!/bin/sh
# Runs the game through the Makefile's own run-game target (the command line `make play` runs), headless
# and on a scratch save. VOSTREL_COMPAT_BENCH=1 makes the game stop by itself after 60 frames, so the test
# sees the main loop start, frames drawn and a clean exit with code 0; VOSTREL_PROFILE=1 prints the boot
# marks, so it also sees the first scene, the ranch, come up.
# Usage: make_play_test.sh <source folder> <build folder> <scratch folder>
set -u
source_dir="$1"
build_dir="$2"
dir="$3"
rm -rf "$dir"
mkdir -p "$dir"
out="$dir/output.txt"

# Never the player's own save, whatever the Makefile does.
VOSTREL_SAVE="$dir/vostrel.save" VOSTREL_COMPAT_BENCH=1 VOSTREL_PROFILE=1 MAKEFLAGS= \
    timeout 60 make -s --no-print-directory -C "$source_dir" run-game BUILD="$build_dir" >"$out" 2>&1
status=$?

fail() {
    echo "FAIL: $1"
    cat "$out"
    exit 1
}
[ "$status" -eq 0 ] || fail "make run-game exited with $status"
grep -q "main loop running" "$out" || fail "the game never reported its main loop"
grep -q "ranch_ready" "$out" || fail "the ranch never reported ranch_ready"
grep -q -- "--- 60 FRAMES IN" "$out" || fail "the game did not run its 60 frames"
grep -q "main loop stopped" "$out" || fail "the main loop did not stop cleanly"
echo "PASS: make run-game BUILD=$build_dir opened the ranch, ran 60 frames and exited 0"
