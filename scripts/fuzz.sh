#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with Debian's clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz, and runs each from its seed corpus for a bounded
# time, about a minute in all: the time its doza_add_fuzzer call names, or else
# DOZA_FUZZ_SECONDS (30 by default). scripts/test.sh --sanitize runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

"$root/scripts/setup.sh"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/tests/sanitizer-suppressions/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer-suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Optimised without JUCE's assertions, which would only log for every odd input.
cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOZA_SANITIZE=ON -DDOZA_FUZZ=ON \
    -DDOZA_BUILD_TESTS=OFF -DDOZA_BUILD_TOOLS=OFF \
    -DDOZA_ANNOUNCEMENT_SERVER=http://127.0.0.1:9 \
    -DDOZA_FUZZ_SECONDS="${DOZA_FUZZ_SECONDS:-30}"
cmake --build "$build" --target doza_fuzzers -j"$(nproc)"

# No target needs a display today (the banner target paints into images; fonts come from
# FreeType); a private Xvfb serves any that opens a window when there is none.
run=()
if [[ -z "${DISPLAY:-}" ]]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
"${run[@]}" ctest --test-dir "$build" -L fuzz --output-on-failure
