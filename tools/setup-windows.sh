#!/usr/bin/env bash
# Installs what the Windows cross build and its tests under Wine need, and
# cross-builds the static image libraries that JUCE links (Debian's JUCE has no
# copies of its own) from Debian's source packages into the cache, outside the
# source tree. Safe to run again.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    libz-mingw-w64-dev wine64
)

cache="${TARVELIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvelin}"
sources="$cache/windows-sources"
prefix="$cache/windows"
toolchain="$root/cmake/MingwToolchain.cmake"

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local p missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "setup-windows: installing ${missing[*]}"
    as_root apt-get update -q
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The unpacked source folder of a Debian source package, fetched once.
source_folder() {
    local package=$1 folder
    mkdir -p "$sources"
    folder=$(find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1)
    if [ -z "$folder" ]; then
        # A mirror may lack the newest version's files: take the first that comes.
        local version
        for version in $(apt-cache showsrc "$package" | awk '/^Version:/ { print $2 }'); do
            (cd "$sources" && apt-get source -q "$package=$version" >&2) && break
        done
        folder=$(find "$sources" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -1)
    fi
    [ -n "$folder" ] || { echo "setup-windows: can't fetch the source of $package" >&2; exit 1; }
    echo "$folder"
}

# A static library of a CMake project, cross-built and installed into the prefix.
cross_build() {
    local folder=$1; shift
    cmake -S "$folder" -B "$folder/build-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" -Wno-dev "$@" >/dev/null
    cmake --build "$folder/build-windows" -j "${TARVELIN_JOBS:-5}" >/dev/null
    cmake --install "$folder/build-windows" >/dev/null
}

build_libpng() {
    [ -f "$prefix/lib/libpng16.a" ] && return
    echo "setup-windows: cross-building libpng"
    local folder
    folder=$(source_folder libpng1.6 libpng1.6-)
    cross_build "$folder" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

# JUCE includes jpeglib.h inside a namespace of its own, after the Windows
# headers have defined boolean (rpcndr.h), and wants the library's internal
# header: the typedef is made unconditional (the same type as Windows') and
# jpegint.h is installed too.
build_libjpeg() {
    [ -f "$prefix/lib/libjpeg.a" ] && return
    echo "setup-windows: cross-building libjpeg"
    local folder
    folder=$(source_folder libjpeg-turbo libjpeg-turbo-)
    cross_build "$folder" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cp "$folder/jpegint.h" "$prefix/include/"
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* declared in every namespace that includes this */|' "$prefix/include/jconfig.h"
}

install_packages
build_libpng
build_libjpeg
echo "setup-windows: ready (image libraries in $prefix)"
