#!/usr/bin/env bash
# Kills a keyword run of zalvort at random moments of the write-back of a large
# list and checks after each kill that the list is either the old one or the
# whole new one, and that nothing else was left in its folder.
# usage: tools/kill_write_back.sh [KILLS [RECORDS [BUILD]]]
set -euo pipefail
kills=${1:-100}
records=${2:-100000}
build=${3:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
zalvort=$root/$build/bin/zalvort
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists"
"$root/$build/bin/zv-make-list" "$records" merge "$work/old.txt" 7 >/dev/null

run() {  # run LIST: a keyword run on LIST in the background, messages in $work/err
    env -u DISPLAY -u WAYLAND_DISPLAY ZALVORT_HOME="$work/home" \
        "$zalvort" "$1" NOWARN 2>"$work/err" &
}

# The new list, from one run that is not killed.
cp "$work/old.txt" "$work/lists/list.txt"
run "$work/lists/list.txt"
wait $!
cp "$work/lists/list.txt" "$work/new.txt"

old=0 new=0 bad=0 stray=0
for ((i = 1; i <= kills; i++)); do
    cp "$work/old.txt" "$work/lists/list.txt"
    run "$work/lists/list.txt"
    pid=$!
    # Wait for the write-back to begin, then kill within the next 150 ms (about
    # what the write-back of 100,000 records takes).
    until grep -q "Saving" "$work/err" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
        sleep 0.002
    done
    sleep "$(printf "0.%03d" $((RANDOM % 150)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if cmp -s "$work/lists/list.txt" "$work/old.txt"; then
        old=$((old + 1))
    elif cmp -s "$work/lists/list.txt" "$work/new.txt"; then
        new=$((new + 1))
    else
        bad=$((bad + 1))
        echo "kill $i: the list is neither the old nor the new one"
    fi
    others=$(find "$work/lists" -mindepth 1 ! -name list.txt | wc -l)
    if ((others > 0)); then
        stray=$((stray + 1))
        echo "kill $i: left behind: $(ls -A "$work/lists")"
        find "$work/lists" -mindepth 1 ! -name list.txt -delete
    fi
done
echo "$kills kills of a $records-record write-back: $old old, $new new, $bad damaged, $stray with a stray file"
((bad == 0 && stray == 0))
