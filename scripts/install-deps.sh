#!/usr/bin/env bash
# Installs the Debian packages that building and testing Kestrel needs, and nothing
# when they are all there already.
set -euo pipefail

native=(g++ cmake ninja-build pkg-config make libgtest-dev libgmock-dev googletest
        libbenchmark-dev libsndfile1-dev libcairo2-dev libpng-dev libasound2-dev
        fonts-dejavu-core clang libclang-rt-14-dev valgrind ardour locales)
windows=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386 xvfb)

want=("${native[@]}")
if [ "${1:-}" = "--windows" ]; then
    want+=("${windows[@]}")
fi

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
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "Generating the de_DE.UTF-8 locale"
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
