#!/usr/bin/env bash
# Builds the artwork generator and redraws every image of the editor into "DOZA ZIRO UI".
#   scripts/make-artwork.sh                  the art folder only
#   scripts/make-artwork.sh <mock-up folder> also pictures of the whole window, to look at
# The images are committed; the plug-in's build embeds them and does not run the generator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/make-artwork"

"$root/scripts/setup.sh"

# The labels are set in Inter. Only the generator needs it, so the common setup leaves it out.
if ! dpkg-query -W -f='${Status}' fonts-inter 2>/dev/null | grep -q "install ok installed"; then
    sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends fonts-inter
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOZA_BUILD_TOOLS=ON -DDOZA_BUILD_TESTS=OFF
cmake --build "$build" --target doza_artwork -j"$(nproc)"

generator="$build/tools/artwork/doza_artwork_artefacts/Release/doza_artwork"
"$generator" "$root/DOZA ZIRO UI" "$@"
