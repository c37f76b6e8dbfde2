#!/usr/bin/env bash
# Prints one closing line for `make test` from the logs of the native and Wine runs.
native_log=build/linux/native-tests.log
wine_log=build/win32/wine-tests.log
n_pass=$(grep -oE '[0-9]+ tests failed out of [0-9]+' "$native_log" | tail -1 | awk '{print $6 - $1}')
n_fail=$(grep -oE '[0-9]+ tests failed out of [0-9]+' "$native_log" | tail -1 | awk '{print $1}')
w_pass=$(grep -oE '\[  PASSED  \] [0-9]+ test' "$wine_log" | awk '{s += $4} END {print s + 0}')
w_fail=$(grep -oE '\[  FAILED  \] [0-9]+ test' "$wine_log" | awk '{s += $4} END {print s + 0}')
echo "native (Linux): ${n_pass:-0} passed, ${n_fail:-0} failed"
echo "wine (Windows): ${w_pass} passed, ${w_fail} failed"
echo "total: $(( ${n_pass:-0} + w_pass )) passed, $(( ${n_fail:-0} + w_fail )) failed"
