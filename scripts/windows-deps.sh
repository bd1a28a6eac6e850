#!/usr/bin/env bash
# Installs what the Windows x64 cross build and its Wine smoke test need, and cross-builds the
# static libraries that Debian's JUCE expects from the system (libpng, libjpeg) from Debian's
# own source packages. Safe to run again: the libraries are built once into
# build/windows-deps and reused.
#   scripts/windows-deps.sh      prints the folder of the cross-built libraries last
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/windows-deps"
prefix="$deps/prefix"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"

# dpkg-dev unpacks the source packages; Debian 12's "wine" runs 64-bit programs through wine64;
# googletest's sources are compiled into the smoke tests.
packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev
    wine wine64 xvfb xauth dpkg-dev cmake ninja-build googletest
)

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [[ -f "$prefix/.complete" ]]; then
    echo "$prefix"
    exit 0
fi

# Source packages come through a private apt configuration: the machine's own deb entries
# turned into deb-src, so that neither a host name lives here nor the machine's sources change.
apt_dir="$deps/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d"
: > "$apt_dir/sources.list"
shopt -s nullglob
# Only Debian's own archives: other repositories need not offer sources.
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [[ -f "$file" ]]; then
        sed -n '\|/debian\(-security\)\?/\?[[:space:]]|s/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >> "$apt_dir/sources.list"
    fi
done
for file in /etc/apt/sources.list.d/*.sources; do
    if grep -qE '^URIs:.*/debian(-security)?/?( |$)' "$file"; then
        sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$file" > "$apt_dir/sources.list.d/$(basename "$file")"
    fi
done
shopt -u nullglob
apt_private=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root"
)
apt-get "${apt_private[@]}" update
src="$deps/src"
rm -rf "$src" "$prefix"
mkdir -p "$src"
# A mirror may list a security update before it serves its files: take the newest version
# whose files arrive.
fetch_source() {
    local version
    for version in $(apt-cache "${apt_private[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -rV); do
        (cd "$src" && apt-get "${apt_private[@]}" source "$1=$version") && return 0
    done
    echo "No source of $1 could be fetched" >&2
    return 1
}
fetch_source libpng1.6
fetch_source libjpeg-turbo

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
zlib=/usr/x86_64-w64-mingw32/lib/libz.a

libpng=$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
cmake -S "$libpng" -B "$deps/build-libpng" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
    -DZLIB_LIBRARY="$zlib" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
cmake --build "$deps/build-libpng" --target install -j"$(nproc)"

# No SIMD: JUCE decodes a few images at most, and it spares an assembler.
libjpeg=$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
cmake -S "$libjpeg" -B "$deps/build-libjpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
cmake --build "$deps/build-libjpeg" --target install -j"$(nproc)"

# JUCE's loader defines JPEG_INTERNALS, which pulls in the library's private header.
cp "$libjpeg/jpegint.h" "$prefix/include/"
# JUCE includes jpeglib.h inside a namespace of its own after windows.h and then names
# that namespace's boolean, which jconfig.h leaves out once rpcndr.h has declared one (the same
# unsigned char, so declaring it again is harmless).
sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/{/^#ifndef/d;/^#endif/d}' "$prefix/include/jconfig.h"

touch "$prefix/.complete"
echo "$prefix"
