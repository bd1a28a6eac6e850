#!/usr/bin/env bash
# Cross-builds the Windows x64 VST 3 module with MinGW-w64, in build/windows:
#   build/windows/Builds/VST3/DozaZiro_artefacts/Release/VST3/DOZA ZIRO.vst3
# Extra arguments name further targets to build (scripts/test-windows.sh adds its programs).
# DOZA_ANNOUNCEMENT_SERVER, when set, replaces the announcement server's address (the tests
# point it at loopback); unset, the build's default applies again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"

deps=$("$root/scripts/windows-deps.sh" | tail -n 1)
server=(-UDOZA_ANNOUNCEMENT_SERVER)
if [[ -n "${DOZA_ANNOUNCEMENT_SERVER:-}" ]]; then
    server=(-DDOZA_ANNOUNCEMENT_SERVER="$DOZA_ANNOUNCEMENT_SERVER")
fi
cmake -S "$root" -B "$build" -G Ninja "${server[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DDOZA_WINDOWS_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release \
    -DDOZA_BUILD_TESTS=OFF
cmake --build "$build" --target DozaZiro_VST3 "$@" -j"$(nproc)"

echo "Built $build/Builds/VST3/DozaZiro_artefacts/Release/VST3/DOZA ZIRO.vst3"
