#!/bin/bash
# The probes' answers to unusable input: a model that does not load, too few arguments, no argument at all.
# Each answers 1 with its notice (never 0), except the box probe without paths, which prints nothing.
set -u
vostrel=$1
dir=$2
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir" || exit 1
unset VOSTREL_SAVE VOSTREL_SPECIES VOSTREL_ENEMY
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# answers CODE LINE -- ARGS...: the run exits CODE and prints LINE on standard output.
answers() {
    local want=$1 line=$2
    shift 2
    "$vostrel" "$@" >out.txt 2>err.txt
    local code=$?
    [ $code -eq "$want" ] || bad "$* exited $code, want $want"
    if [ -n "$line" ]; then grep -qxF -- "$line" out.txt || bad "$* printed no '$line'"; fi
}

answers 1 "usage: -- <glb> <clip>..." --tool strike_audit
answers 1 "usage: -- <glb> <clip>..." --tool strike_audit -- assets/monsters/purrbro.glb
answers 1 "cannot load nosuch.glb" --tool strike_audit -- nosuch.glb idle
answers 1 "NO SCENE at nosuch.glb" --tool probe_model -- nosuch.glb
answers 1 "NO SCENE at nosuch.glb" --tool probe_anim -- nosuch.glb
answers 1 "cannot load nosuch.glb" --tool anim_audit -- nosuch.glb
answers 1 "cannot load nosuch.glb" --tool probe_aabb -- assets/monsters/golem.glb nosuch.glb
grep -q "^=== assets/monsters/golem.glb  aabb" out.txt || bad "probe_aabb skipped the loadable path"
answers 0 "" --tool probe_aabb
grep -q "^===" out.txt && bad "probe_aabb without paths printed a block"
exit $fail
