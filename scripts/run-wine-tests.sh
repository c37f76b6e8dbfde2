#!/usr/bin/env bash
# Runs the cross-built 32-bit Windows test programs under Wine through CTest and
# prints each program's gtest summary (the whole output stays in the log). The window
# test's capture of the product editor as a host shows it is then kept as
# out/editor-windows.png, converted by the native build's kestrel_ppm2png.
#   run-wine-tests.sh [WIN32_BUILD [NATIVE_BUILD]]
set -uo pipefail
build=${1:-build/win32}
native=${2:-build/linux}
capture="$build/tests/win32_window/editor-windows.ppm"
rm -f "$capture"
export WINEPREFIX="$PWD/build/wineprefix"
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Preparing the Wine prefix (first run only)..."
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
fi
log="$build/wine-tests.log"
ctest --test-dir "$build" --output-on-failure -V >"$log" 2>&1
status=$?
grep -E '^[0-9]+: \[  (PASSED|FAILED)  \]|Test +#[0-9]+: |tests passed|tests failed' "$log" || true
# A program that dies under Wine does not always hand a failing exit code to CTest: each
# test program must also have printed its gtest summary, and nothing may have crashed.
missing=$(awk '
    match($0, /Test +#[0-9]+: test_[A-Za-z0-9_]+/) {
        split(substr($0, RSTART, RLENGTH), f, /[#: ]+/); name[f[2]] = f[3]
    }
    match($0, /^[0-9]+: \[  PASSED  \]/) { split($0, f, ":"); passed[f[1]] = 1 }
    END { for (n in name) if (!(n in passed)) print name[n] }' "$log")
if [ -n "$missing" ]; then
    echo "no gtest summary (the program died?): $missing"
    status=1
fi
if grep -qE 'Unhandled (page fault|exception)' "$log"; then
    echo "a Windows test program crashed:"
    grep -E -B3 'Unhandled (page fault|exception)' "$log" | head -n 20
    status=1
fi
if [ -f "$capture" ]; then
    if [ -x "$native/tools/ppm2png/kestrel_ppm2png" ] && mkdir -p out &&
        "$native/tools/ppm2png/kestrel_ppm2png" "$capture" out/editor-windows.png; then
        echo "out/editor-windows.png: the editor as a Windows host shows it (Wine)"
    else
        echo "out/editor-windows.png not written: no $native/tools/ppm2png/kestrel_ppm2png (make native)"
    fi
fi
if [ $status -ne 0 ]; then
    echo "Windows tests failed; the failing output:"
    grep -E '\[  FAILED  \]|Failure|error' "$log" | head -n 60 || true
fi
exit $status
