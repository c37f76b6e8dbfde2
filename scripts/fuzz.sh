#!/usr/bin/env bash
# Runs each libFuzzer program of the fuzz build for the given number of seconds.
set -euo pipefail
build=$1
seconds=$2
for bin in "$build"/fuzz/fuzz_*; do
    [ -x "$bin" ] || continue
    name=$(basename "$bin"); name=${name#fuzz_}
    work="$build/corpus-$name"
    mkdir -p "$work"
    echo "== fuzzing $name for ${seconds}s"
    "$bin" -max_total_time="$seconds" -print_final_stats=1 "$work" "fuzz/corpus/$name"
done
