#!/usr/bin/env bash
# Installs everything the build, the tests and the tools need on Debian 12, and
# fetches the Pure Data source that libpd is built from. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config dpkg-dev xz-utils locales
    juce-modules-source
    libpng-dev libjpeg62-turbo-dev zlib1g-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libasound2-dev
    libconcurrentqueue-dev libreaderwriterqueue-dev fonts-dejavu-core
    libgtest-dev libbenchmark-dev xvfb xdotool libxtst-dev
    clang libclang-rt-14-dev
)
# The benchmarks: Pd itself to compare with, instruction counts, the plot.
packages+=(puredata-core valgrind gnuplot-nox)
# Pd's own GUI draws the reference the editor is compared with.
packages+=(puredata-gui)
# Debian's builds of the libraries compiled into the engine: the tests compare
# with them under pd -batch; they are never linked or loaded into a module.
packages+=(pd-cyclone pd-zexy pd-iemlib pd-list-abs)
# The LV2 modules: LV2's headers; lilv for the tests' host, lv2info and sord_validate for their descriptions.
packages+=(lv2-dev liblilv-dev lilv-utils sordi)
# Real LV2 hosts in the tests: jalv on a JACK server with the dummy driver; xwininfo finds the editor's window.
packages+=(jalv jackd2 x11-utils ardour)
# The fuzz build (tools/setup.sh fuzz, from tools/fuzz.sh) needs clang and its libFuzzer.
fuzzPackages=(clang-14 libclang-rt-14-dev)
[ "${1:-}" = fuzz ] && packages+=("${fuzzPackages[@]}")

pdVersion=0.53.1
pdCache="${TARVELIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvelin}"
pdSource="$pdCache/puredata-0.53.1+ds"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
    local p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || echo "$p"
    done
}

install_packages() {
    local missing
    missing=$(missing_packages)
    [ -z "$missing" ] && return
    echo "setup: installing $missing" | tr '\n' ' '; echo
    as_root apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends $missing
}

# deb-src entries mirroring the Debian entries this machine already uses for
# binaries, with the same options (apt refuses differing Signed-By values).
srcEntries=/etc/apt/sources.list.d/tarvelin-deb-src
add_source_entries() {
    [ -f "$srcEntries.sources" ] || [ -f "$srcEntries.list" ] && return
    local stanzas lines
    stanzas=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk -v RS= '/Types:[^\n]*deb/ && !/deb-src/ && /URIs:[^\n]*debian/ {
                        sub(/Types:[^\n]*/, "Types: deb-src"); print; print "" }')
    lines=$(grep -hE '^deb [^#]*debian' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' || true)
    if [ -z "$stanzas$lines" ]; then
        echo "setup: found no Debian package entry to derive a deb-src entry from" >&2
        exit 1
    fi
    [ -n "$stanzas" ] && echo "$stanzas" | as_root tee "$srcEntries.sources" >/dev/null
    [ -n "$lines" ] && echo "$lines" | as_root tee "$srcEntries.list" >/dev/null
    as_root apt-get update -q
}

fetch_pd_source() {
    [ -f "$pdSource/src/z_libpd.c" ] && return
    add_source_entries
    mkdir -p "$pdCache"
    (cd "$pdCache" && apt-get source -q "puredata=$(apt-cache showsrc puredata | awk '/^Version:/ { print $2; exit }')")
    if ! grep -q "PD_BUGFIX_VERSION 1" "$pdSource/src/m_pd.h" ||
       ! grep -q "PD_MINOR_VERSION 53" "$pdSource/src/m_pd.h"; then
        echo "setup: expected Pure Data $pdVersion in $pdSource" >&2
        exit 1
    fi
}

# The Pd libraries built into the engine, from Debian's source packages beside
# Pd's own (cmake/PdLibraries.cmake applies our patches to a copy).
libraries=(pd-cyclone pd-zexy pd-iemlib pd-list-abs)
fetch_library_sources() {
    local library version
    for library in "${libraries[@]}"; do
        version=$(apt-cache showsrc "$library" | awk '/^Version:/ { print $2; exit }')
        [ -n "$version" ] || { add_source_entries; version=$(apt-cache showsrc "$library" | awk '/^Version:/ { print $2; exit }'); }
        # The unpacked folder is named after the upstream version.
        [ -d "$pdCache/$library-${version%-*}/debian" ] && continue
        add_source_entries
        (cd "$pdCache" && apt-get source -q "$library=$version")
    done
}

# The tests run the engine under a comma-decimal locale.
generate_locale() {
    locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return
    as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen
}

install_packages
fetch_pd_source
fetch_library_sources
generate_locale
echo "setup: ready (Pure Data source in $pdSource)"
