# Sourced by the kill scripts. helperAlive N: true (and says so) when a process
# that names a list of $work/lists is alive a second after kill N; such a
# process is killed by its id. Every helper names the list in its arguments
# (the .xls writer) or is a copy of the program itself (the Access reader).
helperAlive() {
    sleep 1
    local alive
    alive=$(pgrep -f -- "$work/lists") || return 1
    echo "kill $1: alive a second later: $(pgrep -af -- "$work/lists")"
    for p in $alive; do kill -9 "$p" 2>/dev/null || true; done
}
