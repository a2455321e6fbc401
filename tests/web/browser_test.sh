#!/usr/bin/env bash
# Runs tests/web/browser_test.mjs (or the browser test named first, with the further arguments after its
# own two) against web_build/ in Debian's headless Chromium, driven by playwright-core (installed from
# web/package-lock.json into web/node_modules when missing or stale; it never downloads a browser).
# Exits 77, which CTest reports as skipped, where the tools are missing; on CI that fails instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
output=${VOSTREL_TEST_OUTPUT:-$root/build/test_output}

unavailable() {
    if [[ "${CI:-}" == "true" ]]; then
        echo "[web] $1 on CI; scripts/install-deps.sh should have installed it" >&2
        exit 1
    fi
    echo "[web] SKIPPED: $1"
    exit 77
}
command -v emcc >/dev/null || unavailable "emscripten is not installed"
command -v node >/dev/null || unavailable "Node.js is not installed"
command -v npm >/dev/null || unavailable "npm is not installed"
chromium=${VOSTREL_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[[ -n "$chromium" ]] || unavailable "Chromium is not installed (set VOSTREL_CHROMIUM to use another)"
[[ -f "$root/web_build/index.html" ]] || { echo "[web] web_build/ is empty: web/build.sh did not run" >&2; exit 1; }

# npm records what it installed in node_modules/.package-lock.json: install again only when a version differs.
if ! node -e 'const a = require(process.argv[1]).packages, b = require(process.argv[2]).packages;
              for (const k of Object.keys(a)) if (k && (!b[k] || b[k].version !== a[k].version)) process.exit(1);' \
        "$root/web/package-lock.json" "$root/web/node_modules/.package-lock.json" 2>/dev/null; then
    echo "[web] installing playwright-core from web/package-lock.json"
    (cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

script=${1:-browser_test.mjs}
if (( $# > 0 )); then shift; fi
VOSTREL_CHROMIUM=$chromium exec node "$root/tests/web/$script" "$root" "$output" "$@"
