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
if [ $status -ne 0 ]; then
    echo "Windows tests failed; the failing output:"
    grep -E '\[  FAILED  \]|Failure|error' "$log" | head -n 60 || true
fi
exit $status
