#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kestrel needs, and nothing
# when they are all there already.
#   install-deps.sh            the native build with its tests, benchmarks and checks
#   install-deps.sh --demo     only what `make demo` builds and runs
#   install-deps.sh --windows  the native set and the Windows cross build with Wine
set -euo pipefail

# The plug-in (ALSA for system MIDI, Xlib for its editor window), kestrel-render
# (libsndfile, libsamplerate), the PNG sheets and snapshots (libpng), and a virtual X
# server (xvfb-run needs xauth) to show the editor in for its capture.
demo=(g++ cmake ninja-build pkg-config make libasound2-dev libx11-dev libsndfile1-dev
      libsamplerate0-dev libpng-dev xvfb xauth)
# Tests, benchmarks, the skin generator (cairo, DejaVu), fuzzing (clang), callgrind,
# the third-party host check (Ardour), the comma-decimal locale the tests switch to, and
# the editor window's tests under a virtual X server driven through XTest.
native=("${demo[@]}" libgtest-dev libgmock-dev googletest libbenchmark-dev
        libcairo2-dev fonts-dejavu-core clang libclang-rt-14-dev valgrind ardour
        locales libxtst-dev)
windows=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 xvfb)

case "${1:-}" in
    --demo) want=("${demo[@]}") ;;
    --windows) want=("${native[@]}" "${windows[@]}") ;;
    *) want=("${native[@]}") ;;
esac

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    for p in "${missing[@]}"; do
        if [[ "$p" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
            $sudo dpkg --add-architecture i386
        fi
    done
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Hosts run in the user's locale; the number-text tests run under a comma-decimal one.
# The demo runs no test, so it needs no extra locale.
if [ "${1:-}" != "--demo" ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Generating the de_DE.UTF-8 locale"
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
