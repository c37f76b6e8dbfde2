#!/usr/bin/env bash
# The main job: renders the built-in demo through the plug-in's programs into out/.
set -euo pipefail
build=$1
mkdir -p out
if [ -x "$build/tools/render/kestrel-render" ] && ls "$build"/kestrel.so >/dev/null 2>&1; then
    exec "$build/tools/render/kestrel-render" --demo-all "$build/kestrel.so" out
fi
echo "Built so far (the plug-in and its renderer are not there yet):"
find "$build" -maxdepth 3 -type f -perm -u+x ! -name '*.sh' ! -path '*/CMakeFiles/*' | sort
