#!/bin/bash
# Boot to the first ranch frame: the game as built, offscreen, with VOSTREL_PROFILE=1 (the boot marks and
# the ranch's build laps) and VOSTREL_SHOT (a still after 1.5 s, then quit). Five runs with a warm per-user
# texture cache (a first, uncounted run fills it) and one cold run on a fresh XDG_DATA_HOME. Prints the
# "[boot]" and "[ranch]" lines of the median warm run and every run's "ranch_frame" milliseconds.
# The figures to reach: "ranch_frame" at most 400 ms warm on the desktop, and the overlay's three
# "[ranch_ui]" lines (panels, dialogue, refresh) at most 30 ms together. Measure on an idle machine.
# Usage: benchmarks/ranch_boot.sh [build folder]
set -u
build="${1:-build}"
game="$build/game/vostrel"
[ -x "$game" ] || { echo "no game at $game: build it first" >&2; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# One run: its output in $scratch/<name>.txt; prints its ranch_frame milliseconds.
run() {
    local name="$1" data="$2"
    XDG_DATA_HOME="$data" VOSTREL_SAVE="$scratch/boot.save" VOSTREL_PROFILE=1 \
        VOSTREL_SHOT="$scratch/$name.png" timeout 120 "$game" >"$scratch/$name.txt" 2>&1
    awk '$1 == "[boot]" && $2 == "ranch_frame" { print $3; exit }' "$scratch/$name.txt"
}

warm_data="$scratch/warm_data"
mkdir -p "$warm_data"
run fill "$warm_data" >/dev/null
declare -a frames
for i in 1 2 3 4 5; do
    frames[$i]="$(run "warm$i" "$warm_data")"
done
cold="$(run cold "$scratch/cold_data")"

# The median warm run by its ranch_frame figure.
median="$(for i in 1 2 3 4 5; do echo "${frames[$i]:-999999} $i"; done | sort -n | sed -n 3p | cut -d' ' -f2)"
echo "--- median warm run (run $median):"
grep -E '^\[(boot|ranch|ranch_ui)\]' "$scratch/warm$median.txt"
# The overlay's share of the boot: the milliseconds of its three lines, summed.
overlay_ms() {
    awk '$1 == "[ranch_ui]" && ($2 == "panels" || $2 == "dialogue" || $2 == "refresh") { sum += $3; n++ }
         END { if (n == 3) print sum; else print "?" }' "$1"
}
echo "--- [ranch_ui] panels + dialogue + refresh: $(overlay_ms "$scratch/warm$median.txt") ms warm, $(overlay_ms "$scratch/cold.txt") ms cold (target: at most 30 ms)"
echo "--- ranch_frame ms: warm ${frames[1]:-?} ${frames[2]:-?} ${frames[3]:-?} ${frames[4]:-?} ${frames[5]:-?}; cold ${cold:-?}"
echo "--- cold run's laps:"
grep -E '^\[ranch\]' "$scratch/cold.txt"
