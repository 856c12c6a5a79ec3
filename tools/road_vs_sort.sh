#!/usr/bin/env bash
# Times the headless sort road (read, validate, presort, write back; no report
# printed) of a generated list against `LC_ALL=C sort` of the same file, and
# lumatag's headless barcoding of the sorted list against the road, run side by
# side so all see the same machine, and prints each round, the medians and
# their ratios. Run from a built tree:
#   bash tools/road_vs_sort.sh [RECORDS [ROUNDS [BUILD]]]   (100000 records, 7 rounds, build)
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-100000}
rounds=${2:-7}
build=${3:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/zv-make-list" "$records" comma "$work/list.txt" 7 >/dev/null
mkdir "$work/home" "$work/lumatag-home"
# A fresh copy of the list for each road, made outside the timing.
fresh_list() { cp "$work/list.txt" "$work/road.txt"; }
run_road() {
    env -u DISPLAY -u WAYLAND_DISPLAY ZALVORT_HOME="$work/home" \
        "$build/bin/zalvort" "$work/road.txt" NOWARN 2>"$work/road.log"
}
run_lumatag() {
    env -u DISPLAY -u WAYLAND_DISPLAY LUMATAG_HOME="$work/lumatag-home" \
        "$build/bin/lumatag" "$work/barcoded.txt" NOWARN 2>"$work/lumatag.log"
}
# The first runs seed the home folders; then every report is unticked.
fresh_list
run_road
sed -i '7,10s/^t\r$/f\r/' "$work/home/tables/prefs.dat"
cp "$work/road.txt" "$work/barcoded.txt"
run_lumatag
seconds() { # COMMAND...: its wall time in seconds
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { print ns / 1e9 }'
}

road_times=()
sort_times=()
lumatag_times=()
for ((i = 1; i <= rounds; ++i)); do
    fresh_list
    road=$(seconds run_road)
    sorted=$(seconds env LC_ALL=C sort -o "$work/sorted.txt" "$work/list.txt")
    cp "$work/road.txt" "$work/barcoded.txt"
    barcoded=$(seconds run_lumatag)
    road_times+=("$road")
    sort_times+=("$sorted")
    lumatag_times+=("$barcoded")
    printf 'round %d: road %.3f s, sort %.3f s, lumatag %.3f s\n' "$i" "$road" "$sorted" "$barcoded"
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
road=$(median "${road_times[@]}")
sorted=$(median "${sort_times[@]}")
barcoded=$(median "${lumatag_times[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
printf 'median of %d rounds, %d records: road %.3f s, sort %.3f s, road/sort %.2f; lumatag %.3f s, lumatag/road %.2f (load average %s)\n' \
    "$rounds" "$records" "$road" "$sorted" "$(ratio "$road" "$sorted")" "$barcoded" \
    "$(ratio "$barcoded" "$road")" "$(cut -d' ' -f1-3 /proc/loadavg)"
