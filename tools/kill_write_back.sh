#!/usr/bin/env bash
# Kills a keyword run of zalvort at random moments of the write-back of a large
# list and checks after each kill that the list (for a PAVE list: its result
# file) is either the old one or the whole new one, that no helper the run
# started is still alive a second later, and that once another run has saved
# the same list, no working copy of any run is left beside it.
# usage: tools/kill_write_back.sh [KILLS [RECORDS [FORMAT [BUILD]]]]
# FORMAT: merge (default, a text list), dbf, xlsx, xls (at most 65,535 records)
# or pave (see tools/kill_lists.py).
set -euo pipefail
kills=${1:-100}
records=${2:-100000}
format=${3:-merge}
build=${4:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/kill_helpers.sh"
zalvort=$root/$build/bin/zalvort
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists"
"$root/$build/bin/zv-make-list" "$records" merge "$work/merge.txt" 7 >/dev/null
case "$format" in
merge) ext=txt && cp "$work/merge.txt" "$work/old.$ext" ;;
pave) ext=SET && "$root/tools/kill_lists.py" "$work/merge.txt" "$work/old.$ext" pave zalvort ;;
*) ext=$format && "$root/tools/kill_lists.py" "$work/merge.txt" "$work/old.$ext" "$format" zalvort ;;
esac
list=$work/lists/list.$ext
# The file the write-back replaces.
target=$list
[[ "$format" == pave ]] && target=$work/lists/list.tst

run() {  # a keyword run on the list in the background, messages in $work/err
    env -u DISPLAY -u WAYLAND_DISPLAY ZALVORT_HOME="$work/home" \
        "$zalvort" "$list" NOWARN 2>"$work/err" &
}

untilSaving() {  # starts a run and returns once its write-back began; its id in $pid
    run
    pid=$!
    until grep -q "Saving" "$work/err" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
        sleep 0.002
    done
}

# A workbook saved twice differs in its zip entries' times: the same
# workbook is the same content of every entry.
same() {
    if [[ "$format" == xlsx ]]; then
        cmp -s <(unzip -p "$1" 2>/dev/null) <(unzip -p "$2")
    else
        cmp -s "$1" "$2"
    fi
}

# The new file, from one run that is not killed; the old one a PAVE run finds
# is an older result.
cp "$work/old.$ext" "$list"
untilSaving
began=$(date +%s%N)
wait $pid
# Kills land anywhere in the write-back's time after "Saving" shows.
window=$((($(date +%s%N) - began) / 1000000 + 1))
cp "$target" "$work/new"
# The reports printed before the write-back add nothing here but time.
sed -i '7,10s/^t/f/' "$work/home/tables/prefs.dat"
if [[ "$format" == pave ]]; then
    sed '1s/^/OLD /' "$work/new" >"$work/old"
else
    cp "$list" "$work/new" && cp "$work/old.$ext" "$work/old"
fi

old=0 new=0 bad=0 left=0 stray=0 children=0
for ((i = 1; i <= kills; i++)); do
    cp "$work/old.$ext" "$list"
    cp "$work/old" "$target"
    # Kill within the time the write-back takes.
    untilSaving
    delay=$(((RANDOM * 32768 + RANDOM) % window))
    sleep "$((delay / 1000)).$(printf "%03d" $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if helperAlive "$i"; then children=$((children + 1)); fi
    if same "$target" "$work/old"; then
        old=$((old + 1))
    elif same "$target" "$work/new"; then
        new=$((new + 1))
    else
        bad=$((bad + 1))
        echo "kill $i: the file is neither the old nor the new one"
    fi
    if [[ -n "$(find "$work/lists" -mindepth 1 -name '.*')" ]]; then left=$((left + 1)); fi
    # The next save of the list removes what the killed run left.
    cp "$work/old.$ext" "$list"
    run
    wait $! || echo "kill $i: the follow-up save failed: $(cat "$work/err")"
    if [[ -n "$(find "$work/lists" -mindepth 1 -name '.*')" ]]; then
        stray=$((stray + 1))
        echo "kill $i: left after the next save: $(ls -A "$work/lists")"
        find "$work/lists" -mindepth 1 -name '.*' -delete
    fi
done
echo "$kills kills of a $records-record $format write-back: $old old, $new new, $bad damaged," \
    "$left left a working copy, $stray still there after the next save, $children with a helper alive"
((bad == 0 && stray == 0 && children == 0))
