#!/usr/bin/env bash
# Cross-builds the Windows x64 VST 3 module (scripts/build-windows.sh) with its smoke-test
# programs and runs them under Wine: the module's exports, factory and version resource, its
# parameters, audio in every style, the state block, and the editor under Xvfb. Prints one line
# per check and "N passed, N failed"; exits non-zero when a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/windows"

# The module under test asks a closed loopback port for announcements, never the real server.
DOZA_ANNOUNCEMENT_SERVER=http://127.0.0.1:9 \
    "$root/scripts/build-windows.sh" windows_module_file_tests windows_hosted_module_tests windows_editor_tests

# A Wine prefix of our own inside the build folder; no Mono or Gecko installer prompts.
export WINEPREFIX="$build/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    wineboot --init
    wineserver -w
fi

# The module must import system DLLs alone: no MinGW runtime, no image or compression library.
module="$build/Builds/VST3/DozaZiro_artefacts/Release/VST3/DOZA ZIRO.vst3/Contents/x86_64-win/DOZA ZIRO.vst3"
foreign=$(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*DLL Name: //p' |
    grep -iE '^(lib|zlib)' || true)

log="$build/test-windows.log"
# Without a display JUCE's editor teardown crashes under Wine, so the whole run gets a private
# Xvfb, and the Wine server, started inside it, is waited for before Xvfb goes.
run=()
if [[ -z "${DISPLAY:-}" ]]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
set +e
"${run[@]}" bash -c 'ctest --test-dir "$1/tests/windows" --output-on-failure -j4 > "$2" 2>&1; status=$?; wineserver -w; exit $status' \
    _ "$build" "$log"
status=$?
set -e

# Wine ends the programs' lines with CR LF.
tr -d '\r' < "$log" > "$log.tmp" && mv "$log.tmp" "$log"
awk '/Test +#[0-9]+: / { print ($0 ~ / Passed / ? "PASS " : "FAIL ") $4 }' "$log"
passed=$(grep -cE 'Test +#[0-9]+: .* Passed ' "$log" || true)
total=$(grep -cE 'Test +#[0-9]+: ' "$log" || true)
total=$((total + 1))
if [[ -z "$foreign" ]]; then
    echo "PASS ModuleImports.SystemDllsOnly"
    passed=$((passed + 1))
else
    echo "FAIL ModuleImports.SystemDllsOnly: $(echo $foreign)"
    status=1
fi
if ((status != 0)); then
    echo "--- failed checks (full log: $log)"
    grep -A6 -E 'Failure$' "$log" || tail -n 20 "$log"
fi
echo "$passed passed, $((total - passed)) failed"
exit "$status"
