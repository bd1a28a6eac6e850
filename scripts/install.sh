#!/usr/bin/env bash
# Sets up the machine, builds the release VST 3 module and installs it into ~/.vst3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOZA_BUILD_TESTS=OFF
cmake --build "$build" --target DozaZiro_VST3 -j"$(nproc)"

bundle="$build/Builds/VST3/DozaZiro_artefacts/Release/VST3/DOZA ZIRO.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/DOZA ZIRO.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/DOZA ZIRO.vst3"
