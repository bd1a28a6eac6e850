#!/usr/bin/env bash
# Builds the editor stress test (tests/vst3/Vst3EditorStressTest.cpp) and the module it loads
# under ThreadSanitizer, in build/tsan, and runs it under Xvfb: the editor opened and closed while
# audio runs and every parameter moves, with every data race a failure. Only that test and what
# it needs are built, which keeps the run to a few minutes. scripts/test.sh --sanitize runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tsan"

"$root/scripts/setup.sh"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizer-suppressions/tsan.supp"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DDOZA_TSAN=ON -DDOZA_BUILD_TOOLS=OFF \
    -DDOZA_ANNOUNCEMENT_SERVER=http://127.0.0.1:9
cmake --build "$build" --target vst3_editor_stress_tests -j"$(nproc)"

run=()
if [[ -z "${DISPLAY:-}" ]]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
"${run[@]}" "$build/tests/vst3/vst3_editor_stress_tests"
