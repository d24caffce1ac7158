# Sourced by the CPU benchmarks: clock ticks of a process's threads, split into
# the main thread, the renderer (Mesa's llvmpipe threads) and the rest.

# Prints "main renderer other" ticks of process $1 and, on a second line, the time.
thread_ticks() {
    awk -v pid="$1" '{ t = $14 + $15; if ($1 == pid) m += t; else if ($2 ~ /^\(llvmpipe/) r += t; else o += t }
        END { print m + 0, r + 0, o + 0 }' /proc/"$1"/task/*/stat 2>/dev/null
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
