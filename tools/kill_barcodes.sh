#!/usr/bin/env bash
# Kills keyword runs of lumatag at random moments while it adds barcodes to a
# large list, and checks after each kill that the list is either the old one or
# the whole new one, that a new list's serial numbers are behind the next serial
# number saved, that no helper of the run is alive a second later, and that
# once another run has saved the same list, no working copy of any run is left
# beside it. Then starts two runs at once on two lists and checks that they
# share no serial number.
# usage: tools/kill_barcodes.sh [KILLS [RECORDS [FORMAT [BUILD]]]]
# FORMAT is a text format of the list generator: merge (default), comma, tab, bar;
# dbf: the generated list as a dBase table with BARCODE and SERIAL fields;
# xlsx, xls: the generated list as a workbook with Barcode and Serial columns
# (tools/kill_lists.py makes them).
set -euo pipefail
kills=${1:-50}
records=${2:-100000}
format=${3:-merge}
build=${4:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/kill_helpers.sh"
lumatag=$root/$build/bin/lumatag
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists" "$work/home"
"$root/$build/bin/zv-make-list" "$records" merge "$work/merge.txt" 7 >/dev/null
ext=txt
if [[ "$format" == dbf || "$format" == xlsx || "$format" == xls ]]; then
    ext=$format
    "$root/tools/kill_lists.py" "$work/merge.txt" "$work/old.$ext" "$format" lumatag
else
    "$root/$build/bin/zv-make-list" "$records" "$format" "$work/old.$ext" 7 >/dev/null
fi

run() {  # run LIST ERR: a keyword run on LIST in the background
    env -u DISPLAY -u WAYLAND_DISPLAY LUMATAG_HOME="$work/home" \
        "$lumatag" "$1" NOWARN 2>"$2" &
}
line10() { sed -n 11p "$work/home/prefs.dat" | tr -d '\r'; }

# The first run seeds the data folder; its prefs.dat is the start of every run.
cp "$work/old.$ext" "$work/lists/list.$ext"
began=$(date +%s%N)
run "$work/lists/list.$ext" "$work/err"
wait $!
# Kills land anywhere in a whole run's time after "Calculating" shows.
window=$((($(date +%s%N) - began) / 1000000 + 1))
cp "$work/lists/list.$ext" "$work/new.$ext"
cp "$work/home/prefs.dat" "$work/prefs.after"
git -C "$root" show HEAD:data/lumatag/prefs.dat >"$work/prefs.start" 2>/dev/null ||
    cp "$root/data/lumatag/prefs.dat" "$work/prefs.start"
start=$(sed -n 11p "$work/prefs.start" | tr -d '\r')
after=$(sed -n 11p "$work/prefs.after" | tr -d '\r')
echo "a whole run numbers $start to $((10#$after - 1))"

# A workbook saved twice differs in its zip entries' times: the same
# workbook is the same content of every entry.
same() {
    if [[ "$ext" == xlsx ]]; then
        cmp -s <(unzip -p "$1" 2>/dev/null) <(unzip -p "$2")
    else
        cmp -s "$1" "$2"
    fi
}

old=0 new=0 bad=0 stray=0 left=0 children=0
for ((i = 1; i <= kills; i++)); do
    cp "$work/old.$ext" "$work/lists/list.$ext"
    cp "$work/prefs.start" "$work/home/prefs.dat"
    run "$work/lists/list.$ext" "$work/err"
    pid=$!
    until grep -q "Calculating" "$work/err" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
        sleep 0.002
    done
    delay=$(((RANDOM * 32768 + RANDOM) % window))
    sleep "$((delay / 1000)).$(printf "%03d" $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if helperAlive "$i"; then children=$((children + 1)); fi
    if same "$work/lists/list.$ext" "$work/old.$ext"; then
        old=$((old + 1))
    elif same "$work/lists/list.$ext" "$work/new.$ext"; then
        new=$((new + 1))
        if [[ "$(line10)" != "$after" ]]; then
            bad=$((bad + 1))
            echo "kill $i: the list holds serials up to $((10#$after - 1)) but line 10 is $(line10)"
        fi
    else
        bad=$((bad + 1))
        echo "kill $i: the list is neither the old nor the new one"
    fi
    if [[ -n "$(find "$work/lists" "$work/home" -mindepth 1 -maxdepth 1 -name '.*')" ]]; then
        left=$((left + 1))
    fi
    # The next save of the list (and of prefs.dat) removes what the killed run
    # left.
    cp "$work/old.$ext" "$work/lists/list.$ext"
    run "$work/lists/list.$ext" "$work/err"
    wait $! || echo "kill $i: the follow-up save failed: $(cat "$work/err")"
    others=$(find "$work/lists" "$work/home" -mindepth 1 -maxdepth 1 \
        ! -name list.$ext ! -name prefs.dat ! -name fonts.dat | wc -l)
    if ((others > 0)); then
        stray=$((stray + 1))
        echo "kill $i: left after the next save: $(ls -A "$work/lists" "$work/home")"
        find "$work/lists" "$work/home" -mindepth 1 -maxdepth 1 \
            ! -name list.$ext ! -name prefs.dat ! -name fonts.dat -delete
    fi
done
echo "$kills kills of a $records-record $format barcode run: $old old, $new new, $bad wrong," \
    "$left left a working copy, $stray still there after the next save, $children with a helper alive"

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
((bad == 0 && stray == 0 && children == 0 && shared == 0))
