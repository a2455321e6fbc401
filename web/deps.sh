#!/usr/bin/env bash
# Builds the libraries that the web build links (fmt, SDL2, FreeType, HarfBuzz, OpenSSL's libcrypto) for WebAssembly
# from Debian's own source packages. Each is built once per source version and recipe into a cache outside
# the clone, so later builds only look them up; from an empty cache the first build takes a few minutes.
# Prints "NAME=PREFIX" per library on standard output; progress goes to standard error.
#
# Environment: VOSTREL_WEB_CACHE (cache folder, default ~/.cache/vostrel-web), JOBS (compile jobs, at most 8).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${VOSTREL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vostrel-web}
jobs=${JOBS:-8}
if (( jobs > 8 )); then jobs=8; fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export jobs

say() { echo "[web-deps] $*" >&2; }

for tool in emcc emcmake emar apt-get dpkg-source flock; do
    command -v "$tool" >/dev/null || { say "missing $tool (run scripts/install-deps.sh)"; exit 1; }
done
emcc_version=$(emcc -dumpversion)
mkdir -p "$cache"

# ---- source packages: a deb-src list of our own, derived from the machine's deb lines ----
apt_dir="$cache/apt"
export APT_CONFIG="$apt_dir/apt.conf"

write_source_list() {
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    local list="$apt_dir/sources.list"
    : > "$list.new"
    # One-line lists: "deb [options] URI suite components" becomes "deb-src ...".
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$file" ]] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >> "$list.new"
    done
    # deb822 lists: every stanza of type deb, with its URIs, suites, components and key.
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$file" ]] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "")
                    { n = split(uris, u, " "); m = split(suites, s, " ");
                      for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                          print "deb-src " (key != "" ? "[signed-by=" key "] " : "") u[i] " " s[j] " " comps }
                types = uris = suites = comps = key = enabled = ""
            }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            { field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "")
              if (field == "types") types = $0; else if (field == "uris") uris = $0
              else if (field == "suites") suites = $0; else if (field == "components") comps = $0
              else if (field == "signed-by") key = $0; else if (field == "enabled") enabled = tolower($0) }
            END { flush() }' "$file" >> "$list.new"
    done
    sort -u "$list.new" > "$list"
    rm -f "$list.new"
    {
        echo "Dir::Etc::sourcelist \"$list\";"
        echo "Dir::Etc::sourceparts \"$apt_dir/sources.list.d\";"
        echo "Dir::State::lists \"$apt_dir/lists\";"
        echo "Dir::Cache \"$apt_dir/cache\";"
        # Our folders are private to this user; apt's download user could not write them.
        if [[ $(id -u) -eq 0 ]]; then echo 'APT::Sandbox::User "root";'; fi
    } > "$APT_CONFIG"
}

update_source_lists() {
    mkdir -p "$cache/locks"
    (
        flock 8                              # another build may be reading the lists right now
        say "reading Debian's source package lists"
        write_source_list
        apt-get -q update >&2
        touch "$apt_dir/updated"
    ) 8> "$cache/locks/apt"
}

# Source versions that the lists offer for a package, newest first.
source_versions() {
    local versions=() v i
    while read -r v; do
        i=${#versions[@]}
        versions+=("$v")
        while (( i > 0 )) && dpkg --compare-versions "${versions[i-1]}" lt "$v"; do
            versions[i]=${versions[i-1]}; versions[i-1]=$v; i=$((i - 1))
        done
    done < <(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
    printf '%s\n' "${versions[@]}"
}

# The lists are read again once a week. A mirror may list a version it cannot serve: such versions are
# noted and the next older one is used until the lists are read again.
if [[ ! -f "$apt_dir/updated" ]] || [[ -n $(find "$apt_dir/updated" -mtime +7 2>/dev/null) ]]; then
    update_source_lists
    rm -f "$apt_dir/unfetchable"
fi
touch "$apt_dir/unfetchable"

# ---- one library: unpack its source package, build it with the given recipe, install into the cache ----
# build_library NAME SOURCE_PACKAGE RECIPE_FUNCTION [PREFIX_OF_A_DEPENDENCY...]: prints NAME=PREFIX and
# sets built_prefix. The recipe runs as RECIPE_FUNCTION PREFIX DEPENDENCY_PREFIXES...
build_library() {
    local name=$1 package=$2 recipe_fn=$3
    shift 3
    local dependencies=("$@")
    local recipe version prefix work src started
    # The key covers the recipe's text and what it was built against.
    recipe=$( (declare -f "$recipe_fn"; printf '%s\n' "${dependencies[@]}") | sha256sum | cut -c1-8)
    local versions
    mapfile -t versions < <(source_versions "$package")
    [[ ${#versions[@]} -gt 0 && -n "${versions[0]}" ]] || { say "no source package $package in the lists"; exit 1; }
    for version in "${versions[@]}"; do
        prefix="$cache/$name-$version-em$emcc_version-$recipe"
        if [[ -f "$prefix/.done" ]]; then echo "$name=$prefix"; built_prefix=$prefix; return; fi
        grep -qxF "$package=$version" "$apt_dir/unfetchable" && continue
        mkdir -p "$cache/locks"
        exec 9> "$cache/locks/${prefix##*/}"
        flock 9                          # another build may be filling the same entry right now
        if [[ ! -f "$prefix/.done" ]]; then
            work="$prefix.work"
            rm -rf "$work" "$prefix"
            mkdir -p "$work"
            if ! (cd "$work" && apt-get source -q "$package=$version") >"$work/source.log" 2>&1; then
                say "$package $version cannot be fetched; trying an older version"
                echo "$package=$version" >> "$apt_dir/unfetchable"
                rm -rf "$work"
                exec 9>&-
                continue
            fi
            say "building $name $version for WebAssembly (once; cached in $prefix)"
            started=$SECONDS
            src=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
            # A fresh shell, so that errexit holds inside the recipe (it is off inside an "if" condition).
            if ! bash -euo pipefail -c "$(declare -f "$recipe_fn"); cd \"\$1\"; shift; $recipe_fn \"\$@\"" \
                    recipe "$src" "$prefix" "${dependencies[@]}" >"$work/build.log" 2>&1; then
                tail -n 40 "$work/build.log" >&2
                say "building $name failed; the whole log is $work/build.log"
                exit 1
            fi
            touch "$prefix/.done"
            rm -rf "$work"
            say "built $name in $((SECONDS - started)) s"
        fi
        exec 9>&-
        echo "$name=$prefix"
        built_prefix=$prefix
        return
    done
    say "no version of $package could be fetched"
    exit 1
}

# ---- recipes: run inside the unpacked source, argument is the install prefix ----
recipe_sdl2() {
    emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
    cmake --build build-wasm -j "$jobs"
    cmake --install build-wasm
}

recipe_freetype() {
    emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
        -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    cmake --build build-wasm -j "$jobs"
    cmake --install build-wasm
}

recipe_fmt() {
    emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
        -DBUILD_SHARED_LIBS=OFF -DFMT_TEST=OFF -DFMT_DOC=OFF
    cmake --build build-wasm -j "$jobs"
    cmake --install build-wasm
}

# Shaping with FreeType's faces; argument 2 is FreeType's prefix.
recipe_harfbuzz() {
    emcmake cmake -S . -B build-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$1" \
        -DCMAKE_PREFIX_PATH="$2" -DCMAKE_FIND_ROOT_PATH="$2" -DBUILD_SHARED_LIBS=OFF \
        -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF
    cmake --build build-wasm -j "$jobs"
    cmake --install build-wasm
}

# libcrypto alone (digests, random bytes): no assembly, threads, sockets or loadable modules in a page.
recipe_openssl() {
    # Plain Configure and make: emconfigure's settings make OpenSSL prefix its compiler name twice.
    ./Configure linux-generic32 --prefix="$1" --libdir=lib --openssldir="$1/ssl" \
        no-asm no-threads no-shared no-dso no-engine no-async no-sock no-afalgeng no-secure-memory \
        no-tests no-ui-console CC=emcc AR=emar RANLIB=emranlib
    make -j "$jobs" build_generated
    make -j "$jobs" libcrypto.a
    mkdir -p "$1/lib" "$1/include"
    cp libcrypto.a "$1/lib/"
    cp -r include/openssl "$1/include/"
}

build_library fmt fmtlib recipe_fmt
build_library sdl2 libsdl2 recipe_sdl2
build_library freetype freetype recipe_freetype
build_library harfbuzz harfbuzz recipe_harfbuzz "$built_prefix"
build_library openssl openssl recipe_openssl
