#!/usr/bin/env bash
# Cross-builds the Windows x64 VST 3 module with MinGW-w64, in build/windows:
#   build/windows/Builds/VST3/DozaZiro_artefacts/Release/VST3/DOZA ZIRO.vst3
# Extra arguments name further targets to build (scripts/test-windows.sh adds its programs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"

deps=$("$root/scripts/windows-deps.sh" | tail -n 1)
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DDOZA_WINDOWS_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release \
    -DDOZA_BUILD_TESTS=OFF
cmake --build "$build" --target DozaZiro_VST3 "$@" -j"$(nproc)"

echo "Built $build/Builds/VST3/DozaZiro_artefacts/Release/VST3/DOZA ZIRO.vst3"
