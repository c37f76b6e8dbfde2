#!/usr/bin/env bash
# The main job: renders the built-in demo through every program of the plug-in into
# out/ (one WAV per program, each until it rings out, with its peak and RMS), then draws the skin's contact
# sheet and one of each control style into out/skin-sheet.png and out/controls.png, and
# the editor of a plug-in instance at start-up and with each program into out/editor*.png,
# and the editor as a Linux host shows it, read back from a virtual X server, into
# out/editor-linux.png (skipped, with a note, where xvfb-run is missing).
set -euo pipefail
build=$1
mkdir -p out
"$build/tools/render/kestrel-render" --demo-all "$PWD/$build/kestrel.so" out
"$build/tools/skinsheet/kestrel_skinsheet" out/skin-sheet.png
"$build/tools/controlsheet/kestrel_controlsheet" out/controls.png
"$build/tools/editorshot/kestrel_editorshot" out
if command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" \
        "$build/tools/x11shot/kestrel_x11shot" "$PWD/$build/kestrel.so" out/editor-linux.png
else
    echo "out/editor-linux.png skipped: no xvfb-run (Debian xvfb) to show the editor in"
fi
