#!/usr/bin/env bash
# Runs the cross-built 32-bit Windows test programs under Wine through CTest and
# prints each program's gtest summary (the whole output stays in the log).
set -uo pipefail
build=${1:-build/win32}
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
if [ $status -ne 0 ]; then
    echo "Windows tests failed; the failing output:"
    grep -E '\[  FAILED  \]|Failure|error' "$log" | head -n 60 || true
fi
exit $status
