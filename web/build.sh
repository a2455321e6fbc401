#!/usr/bin/env bash
# Builds the web build into web_build/ (page, script, wasm, data): configures build-web/ with emscripten
# (which builds or finds the WebAssembly libraries, web/deps.sh) and builds it.
# Exits 77, which CTest reports as skipped, where emscripten is not installed; on CI that is a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VOSTREL_WEB_BUILD_DIR:-$root/build-web}
jobs=${JOBS:-8}
if (( jobs > 8 )); then jobs=8; fi

if ! command -v emcmake >/dev/null || ! command -v emcc >/dev/null; then
    if [[ "${CI:-}" == "true" ]]; then
        echo "[web] emscripten is missing on CI; scripts/install-deps.sh should have installed it" >&2
        exit 1
    fi
    echo "[web] SKIPPED: emscripten is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

started=$SECONDS
# The stand-in assets are made by a host program: take the host build's, building its `assets` target
# when there is none yet.
generated=${VOSTREL_GENERATED_ASSETS_DIR:-}
if [[ -z "$generated" ]]; then
    host=${VOSTREL_HOST_BUILD_DIR:-$root/build}
    if [[ ! -f "$host/assets/manifest.json" ]]; then
        echo "[web] building the stand-in assets in $host"
        cmake -S "$root" -B "$host" -G Ninja >/dev/null
        cmake --build "$host" --target assets -j "$jobs"
    fi
    generated=$host/assets
fi
# Optimised for size: the page's whole download (program, script, data) has a budget of 6 MB.
emcmake cmake -S "$root" -B "$build" -G Ninja -DVOSTREL_WEB_GENERATED_ASSETS="$generated" \
    -DCMAKE_BUILD_TYPE="${VOSTREL_WEB_BUILD_TYPE:-MinSizeRel}"
cmake --build "$build" -j "$jobs"
echo "[web] web build ready in $((SECONDS - started)) s: $root/web_build"
