#!/usr/bin/env bash
# Times the headless sort road (read, validate, presort, write back; no report
# printed) of a generated list against `LC_ALL=C sort` of the same file, run
# in pairs so both see the same machine, and prints each pair, the medians and
# their ratio. Run from a built tree:
#   bash tools/road_vs_sort.sh [RECORDS [PAIRS [BUILD]]]   (100000 records, 7 pairs, build)
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-100000}
pairs=${2:-7}
build=${3:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/zv-make-list" "$records" comma "$work/list.txt" 7 >/dev/null
mkdir "$work/home"
# A fresh copy of the list for each road, made outside the timing.
fresh_list() { cp "$work/list.txt" "$work/road.txt"; }
run_road() {
    env -u DISPLAY -u WAYLAND_DISPLAY ZALVORT_HOME="$work/home" \
        "$build/bin/zalvort" "$work/road.txt" NOWARN 2>"$work/road.log"
}
# The first run seeds the home folder's tables; then every report is unticked.
fresh_list
run_road
sed -i '7,10s/^t\r$/f\r/' "$work/home/tables/prefs.dat"
seconds() { # COMMAND...: its wall time in seconds
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { print ns / 1e9 }'
}

road_times=()
sort_times=()
for ((i = 1; i <= pairs; ++i)); do
    fresh_list
    road=$(seconds run_road)
    sorted=$(seconds env LC_ALL=C sort -o "$work/sorted.txt" "$work/list.txt")
    road_times+=("$road")
    sort_times+=("$sorted")
    printf 'pair %d: road %.3f s, sort %.3f s\n' "$i" "$road" "$sorted"
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
road=$(median "${road_times[@]}")
sorted=$(median "${sort_times[@]}")
printf 'median of %d pairs, %d records: road %.3f s, sort %.3f s, ratio %.2f (load average %s)\n' \
    "$pairs" "$records" "$road" "$sorted" "$(awk -v a="$road" -v b="$sorted" 'BEGIN { print a / b }')" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
