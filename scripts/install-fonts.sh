#!/usr/bin/env bash
# Puts the game's fonts into assets/fonts/: VT323 and EB Garamond from the npm font packages pinned in
# deps/fonts (they ship WOFF2 only, decompressed with Debian's woff2 tool) and the default interface face
# from Debian's fonts-inter-variable, and DejaVu Sans from fonts-dejavu-core for the symbols the default face
# lacks (the drill marks' star and note). Idempotent: when every file is there it changes nothing and asks no
# registry. None of these files is committed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
fonts="$here/assets/fonts"
pkgs="$here/deps/fonts"

vt323="$fonts/VT323-Regular.ttf"
garamond="$fonts/eb-garamond/EBGaramond.ttf"
garamond_italic="$fonts/eb-garamond/EBGaramond-Italic.ttf"
inter="$fonts/Inter.ttf"
inter_source=/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf
dejavu="$fonts/DejaVuSans.ttf"
dejavu_source=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# The symbol face stands apart: without it the marks fall back to the default face, so its absence only
# warns, and it never makes the packages install again.
if [[ ! -s "$dejavu" ]]; then
    if [[ -s "$dejavu_source" ]]; then
        mkdir -p "$fonts"
        cp "$dejavu_source" "$dejavu.tmp"
        mv "$dejavu.tmp" "$dejavu"
    else
        echo "[fonts] $dejavu_source is missing (fonts-dejavu-core): the drill marks use the default face" >&2
    fi
fi

if [[ -s "$vt323" && -s "$garamond" && -s "$garamond_italic" && -s "$inter" ]]; then
    exit 0
fi

for tool in npm woff2_decompress; do
    if ! command -v "$tool" >/dev/null; then
        echo "[fonts] $tool is missing: run scripts/install-deps.sh first" >&2
        exit 1
    fi
done

mkdir -p "$fonts/eb-garamond"
if [[ ! -d "$pkgs/node_modules/@fontsource/vt323" || ! -d "$pkgs/node_modules/@fontsource-variable/eb-garamond" ]]; then
    echo "[fonts] installing the font packages"
    (cd "$pkgs" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi

# woff2_decompress writes NAME.ttf beside NAME.woff2, so each file is decompressed in a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unpack() {
    local source=$1 target=$2
    cp "$source" "$scratch/font.woff2"
    woff2_decompress "$scratch/font.woff2" >/dev/null
    mv "$scratch/font.ttf" "$target.tmp"
    mv "$target.tmp" "$target"
}
unpack "$pkgs/node_modules/@fontsource/vt323/files/vt323-latin-400-normal.woff2" "$vt323"
unpack "$pkgs/node_modules/@fontsource-variable/eb-garamond/files/eb-garamond-latin-wght-normal.woff2" "$garamond"
unpack "$pkgs/node_modules/@fontsource-variable/eb-garamond/files/eb-garamond-latin-wght-italic.woff2" \
    "$garamond_italic"

if [[ ! -s "$inter_source" ]]; then
    echo "[fonts] $inter_source is missing: run scripts/install-deps.sh first" >&2
    exit 1
fi
cp "$inter_source" "$inter.tmp"
mv "$inter.tmp" "$inter"
echo "[fonts] fonts are in assets/fonts"
