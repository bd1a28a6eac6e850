#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#   scripts/test.sh              the release configuration that scripts/install.sh ships, in
#                                build/test, then the Windows module's smoke test under Wine
#                                (scripts/test-windows.sh)
#   scripts/test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize,
#                                then the fuzz targets for a bounded time (scripts/fuzz.sh) and the
#                                editor stress test under ThreadSanitizer (scripts/tsan.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ "${1:-}" == "--sanitize" ]]; then
    build="$root/build/sanitize"
    config=(-DCMAKE_BUILD_TYPE=Debug -DDOZA_SANITIZE=ON)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/tests/sanitizer-suppressions/asan.supp"
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizer-suppressions/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    build="$root/build/test"
    # The configuration that ships, so that the suite and the benchmarks run on what users get.
    config=(-DCMAKE_BUILD_TYPE=Release)
fi

# The modules built for testing ask a closed loopback port for announcements, never the real
# server; the announcement tests start servers of their own.
config+=(-DDOZA_ANNOUNCEMENT_SERVER=http://127.0.0.1:9)

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja "${config[@]}"
cmake --build "$build" -j"$(nproc)"

# The editor and the module's view need an X display; a private Xvfb serves when there is none.
run=()
if [[ -z "${DISPLAY:-}" ]]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"

# The Windows module, cross-built and run under Wine, belongs to every full run.
if [[ "${1:-}" != "--sanitize" ]]; then
    "$root/scripts/test-windows.sh"
fi

# The sanitizer run also fuzzes the state block and the announcements for a bounded time
# (scripts/fuzz.sh), and looks for data races while the editor opens and closes with audio
# running (scripts/tsan.sh).
if [[ "${1:-}" == "--sanitize" ]]; then
    "$root/scripts/fuzz.sh"
    "$root/scripts/tsan.sh"
fi
