#!/usr/bin/env bash
# Installs what the build, the programs and the tests need on a fresh Debian
# machine (run as root), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# The tests call xdotool, xprop and xwininfo (x11-utils), xwd (x11-apps),
# Xvfb, pdftoppm and pdftotext (poppler-utils), zbarimg, java, mdb-export,
# strace and python3 with openpyxl and xlwt; a test that finds one missing
# fails.
packages=(cmake ninja-build g++ clang-format pkg-config git
          qt6-base-dev libgl-dev fonts-liberation
          libzip-dev libpugixml-dev mdbtools-dev mdbtools libcurl4-openssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          default-jre-headless default-jdk-headless libapache-poi-java
          libzint-dev poppler-utils zbar-tools xvfb xauth xdotool x11-apps x11-utils libxcb1-dev
          strace python3 python3-openpyxl python3-xlwt)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Line tables are all the debug information a failing test's stack trace
# needs; full information makes every object and every link several times
# bigger.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j "$(nproc)"
