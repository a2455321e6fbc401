#!/bin/bash
# Tool speed: check_door_guitar and check_ranch_cat as CI runs them (null renderer, silent audio, a fresh
# scratch save each), with VOSTREL_PROFILE=1 so that the tool frame prints its "[tool]" line: the
# main-loop seconds (frames x 1/60 s) and the wall seconds of that loop. Prints each tool's figures, the
# ratio main-loop / wall and the whole process's wall time. The figure to reach: a ratio of at least 4 for
# the door guitar check (about 20 s of main-loop time). The ranch cat steps its 2,400 s by hand inside a
# few frames, so its ratio says little; its process time is the figure there. Measure on an idle machine.
# Usage: benchmarks/tool_speed.sh [build folder]
set -u
build="${1:-build}"
game="$(cd "$build" 2>/dev/null && pwd)/game/vostrel"
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export SDL_AUDIODRIVER=dummy
unset VOSTREL_SPECIES VOSTREL_ENEMY DOOR_CAPTURE

measure() {
    local tool="$1" save="$2"
    local out="$scratch/$tool.txt" started ended
    started="$(date +%s.%N)"
    (cd "$scratch" && XDG_DATA_HOME="$scratch/data" VOSTREL_SAVE="$scratch/$save" VOSTREL_PROFILE=1 \
        timeout 300 "$game" --tool "$tool" >"$out" 2>&1)
    local code=$?
    ended="$(date +%s.%N)"
    awk -v tool="$tool" -v code="$code" -v process="$(echo "$ended - $started" | bc)" '
        $1 == "[tool]" && $2 == tool { loop = $4; wall = $7 }
        END {
            if (wall == "") { printf "%-18s no [tool] line (exit %d)\n", tool, code; exit 1 }
            printf "%-18s main-loop %7.2f s  wall %6.2f s  ratio %6.1f  process %6.2f s  exit %d\n",
                   tool, loop, wall, (wall > 0 ? loop / wall : 0), process, code
        }' "$out"
}

measure check_door_guitar door-guitar.save
measure check_ranch_cat vostrel-tabby.save
