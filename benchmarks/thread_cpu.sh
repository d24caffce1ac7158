# Sourced by the CPU benchmarks: clock ticks of a process's threads, split into
# the main thread, the renderer (Mesa's llvmpipe threads) and the rest.

# Prints "main renderer other" ticks of process $1 and, on a second line, the time.
# The process's own total keeps the ticks of threads that have ended, so
# "other" is the total less the main thread and the renderer.
thread_ticks() {
    awk -v pid="$1" 'FNR == 1 && FILENAME ~ /^\/proc\/[0-9]+\/stat$/ { total = $14 + $15; next }
        { t = $14 + $15; if ($1 == pid) m += t; else if ($2 ~ /^\(llvmpipe/) r += t }
        END { print m + 0, r + 0, total - m - r }' /proc/"$1"/stat /proc/"$1"/task/*/stat 2>/dev/null
    date +%s.%N
}

# Prints the share of one core between two thread_ticks samples, each given as
# its four values (main renderer other time), after an optional label.
print_share() {
    local label=$1
    shift
    awk -v n="$label" -v m=$(($5 - $1)) -v r=$(($6 - $2)) -v o=$(($7 - $3)) -v hz="$(getconf CLK_TCK)" \
        -v s="$4" -v e="$8" 'BEGIN {
            k = 100 / hz / (e - s)
            if (n != "") printf "%s ", n
            printf "%.2f (main thread %.2f, renderer %.2f, other threads %.2f)\n", k * (m + r + o), k * m, k * r, k * o
        }'
}

# Starts the program "$2"... in folder $1 ("-": the scratch folder), its output into the fifo
# "$work/lines", its input from descriptor 3, on which the caller answers each
# "end" line the program waits on. Sets pid and work, a scratch folder; the
# program and the folder go when the script exits.
start_answered() {
    work=$(mktemp -d)
    mkfifo "$work/lines" "$work/answers"
    local folder=$1
    [ "$folder" = - ] && folder=$work
    (cd "$folder" && shift && exec "$@" <"$work/answers" >"$work/lines" 2>/dev/null) &
    pid=$!
    exec 3>"$work/answers"
    trap finish_answered EXIT
}

finish_answered() {
    local status=$?
    exec 3>&-
    kill "$pid" 2>/dev/null && { sleep 0.5; kill -9 "$pid" 2>/dev/null || true; }
    rm -rf "$work"
    exit $status
}
