#!/usr/bin/env bash
# Runs the fuzz targets built in a folder (see CMakeLists.txt) with their seed corpus and dictionary.
#   run.sh check <fuzz build folder> <seconds> <target>=<dictionary or empty>
#       one target from the committed corpus alone, as ctest runs it: fails on any crash, leak, time-out,
#       out-of-memory or sanitizer report.
#   run.sh fuzz <fuzz build folder> <seconds> <parallel runs>
#       every target for that long, at most that many at once, each keeping what it finds in
#       <folder>/corpus/<target>; prints executions, speed, coverage and findings per target, and fails
#       when any target found something (the inputs are kept in <folder>/findings/<target>/).
set -u
mode="$1"
bin="$2"
seconds="$3"
here=$(cd "$(dirname "$0")" && pwd)

# run_target <name> <dictionary> <corpus folder> <log>: one libFuzzer run; returns its exit code.
run_target() {
    local name="$1" dict="$2" corpus="$3" log="$4"
    local findings="$bin/findings/$name"
    mkdir -p "$corpus" "$findings"
    local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                -artifact_prefix="$findings/")
    [[ -n "$dict" ]] && args+=(-dict="$dict")
    local seeds="$here/corpus/$name"
    local dirs=("$corpus")
    [[ -d "$seeds" ]] && dirs+=("$seeds")
    "$bin/$name" "${args[@]}" "${dirs[@]}" >"$log" 2>&1
}

# summary <name> <log> <exit code>: one line of figures.
summary() {
    local name="$1" log="$2" code="$3"
    local runs speed cov ft corp found
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    corp=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    found=$(find "$bin/findings/$name" -type f 2>/dev/null | wc -l)
    printf '%-20s %12s runs %8s/s  cov %6s  ft %7s  corpus %6s  findings %s  exit %s\n' \
        "$name" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$found" "$code"
}

case "$mode" in
check)
    name="${4%%=*}"
    dict="${4#*=}"
    corpus="$bin/check/$name"
    rm -rf "$corpus" "$bin/findings/$name"
    log="$bin/check/$name.log"
    mkdir -p "$bin/check"
    run_target "$name" "$dict" "$corpus" "$log"
    code=$?
    summary "$name" "$log" "$code"
    if [[ $code -ne 0 ]]; then
        tail -n 60 "$log"
        echo "FAIL: $name found a fault; its input is in $bin/findings/$name/"
        exit 1
    fi
    ;;
fuzz)
    parallel="${4:-1}"
    mkdir -p "$bin/logs"
    declare -A pids=()
    while IFS= read -r line; do
        [[ -z "$line" ]] && continue
        name="${line%%=*}"
        dict="${line#*=}"
        while [[ $(jobs -rp | wc -l) -ge $parallel ]]; do wait -n; done
        echo "[fuzz] $name for $seconds s"
        run_target "$name" "$dict" "$bin/corpus/$name" "$bin/logs/$name.log" &
        pids[$name]=$!
    done <"$bin/targets.txt"
    failed=0
    declare -A codes=()
    for name in "${!pids[@]}"; do
        wait "${pids[$name]}"
        codes[$name]=$?
    done
    echo "== fuzzing: $seconds s per target (logs in $bin/logs/) =="
    while IFS= read -r line; do
        [[ -z "$line" ]] && continue
        name="${line%%=*}"
        summary "$name" "$bin/logs/$name.log" "${codes[$name]}"
        [[ ${codes[$name]} -ne 0 ]] && failed=1
    done <"$bin/targets.txt"
    exit $failed
    ;;
*)
    echo "usage: run.sh check|fuzz <folder> <seconds> ..." >&2
    exit 2
    ;;
esac
