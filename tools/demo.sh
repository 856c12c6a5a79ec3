#!/usr/bin/env bash
# Sets up, builds and sorts a copy of the sample list without a screen, in a
# fresh home folder; nothing of the repository is changed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
home=$(mktemp -d)
cp data/sample.txt "$home/sample.txt"
echo "home folder: $home"
env -u DISPLAY -u WAYLAND_DISPLAY ZALVORT_HOME="$home" build/bin/zalvort "$home/sample.txt" NOWARN
echo "output is in $home"
ls -l "$home" "$home/printouts" 2>/dev/null || true
