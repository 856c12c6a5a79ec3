#!/usr/bin/env bash
# Kills keyword runs of lumatag at random moments while it adds barcodes to a
# large list, and checks after each kill that the list is either the old one or
# the whole new one, that a new list's serial numbers are behind the next serial
# number saved, and that nothing was left in the list's folder. Then starts two
# runs at once on two lists and checks that they share no serial number.
# usage: tools/kill_barcodes.sh [KILLS [RECORDS [FORMAT [BUILD]]]]
# FORMAT is a text format of the list generator: merge (default), comma, tab, bar.
set -euo pipefail
kills=${1:-50}
records=${2:-100000}
format=${3:-merge}
build=${4:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
lumatag=$root/$build/bin/lumatag
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists" "$work/home"
"$root/$build/bin/zv-make-list" "$records" "$format" "$work/old.txt" 7 >/dev/null
"$root/$build/bin/zv-make-list" "$records" merge "$work/merge.txt" 7 >/dev/null

run() {  # run LIST ERR: a keyword run on LIST in the background
    env -u DISPLAY -u WAYLAND_DISPLAY LUMATAG_HOME="$work/home" \
        "$lumatag" "$1" NOWARN 2>"$2" &
}
line10() { sed -n 11p "$work/home/prefs.dat" | tr -d '\r'; }

# The first run seeds the data folder; its prefs.dat is the start of every run.
cp "$work/old.txt" "$work/lists/list.txt"
run "$work/lists/list.txt" "$work/err"
wait $!
cp "$work/lists/list.txt" "$work/new.txt"
cp "$work/home/prefs.dat" "$work/prefs.after"
git -C "$root" show HEAD:data/lumatag/prefs.dat >"$work/prefs.start" 2>/dev/null ||
    cp "$root/data/lumatag/prefs.dat" "$work/prefs.start"
start=$(sed -n 11p "$work/prefs.start" | tr -d '\r')
after=$(sed -n 11p "$work/prefs.after" | tr -d '\r')
echo "a whole run numbers $start to $((10#$after - 1))"

old=0 new=0 bad=0 stray=0
for ((i = 1; i <= kills; i++)); do
    cp "$work/old.txt" "$work/lists/list.txt"
    cp "$work/prefs.start" "$work/home/prefs.dat"
    run "$work/lists/list.txt" "$work/err"
    pid=$!
    until grep -q "Calculating" "$work/err" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
        sleep 0.002
    done
    sleep "$(printf "0.%03d" $((RANDOM % 400)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if cmp -s "$work/lists/list.txt" "$work/old.txt"; then
        old=$((old + 1))
    elif cmp -s "$work/lists/list.txt" "$work/new.txt"; then
        new=$((new + 1))
        if [[ "$(line10)" != "$after" ]]; then
            bad=$((bad + 1))
            echo "kill $i: the list holds serials up to $((10#$after - 1)) but line 10 is $(line10)"
        fi
    else
        bad=$((bad + 1))
        echo "kill $i: the list is neither the old nor the new one"
    fi
    others=$(find "$work/lists" "$work/home" -mindepth 1 -maxdepth 1 \
        ! -name list.txt ! -name prefs.dat ! -name fonts.dat | wc -l)
    if ((others > 0)); then
        stray=$((stray + 1))
        echo "kill $i: left behind: $(ls -A "$work/lists" "$work/home")"
        find "$work/lists" "$work/home" -mindepth 1 -maxdepth 1 \
            ! -name list.txt ! -name prefs.dat ! -name fonts.dat -delete
    fi
done
echo "$kills kills of a $records-record $format barcode run: $old old, $new new, $bad wrong, $stray with a stray file"

# Two runs at once on two lists share the data folder and so its next serial.
cp "$work/prefs.start" "$work/home/prefs.dat"
cp "$work/merge.txt" "$work/lists/a.txt"
cp "$work/merge.txt" "$work/lists/b.txt"
run "$work/lists/a.txt" "$work/err.a"
a=$!
run "$work/lists/b.txt" "$work/err.b"
b=$!
wait "$a" && wait "$b"
serials() { tail -n +2 "$1" | awk -F, '{print $NF}' | tr -d '"\r' | grep -v '^$' | sort; }
shared=$(comm -12 <(serials "$work/lists/a.txt") <(serials "$work/lists/b.txt") | wc -l)
echo "two runs at once: $(serials "$work/lists/a.txt" | wc -l) and $(serials "$work/lists/b.txt" | wc -l) serials, $shared shared, line 10 now $(line10)"
((bad == 0 && stray == 0 && shared == 0))
