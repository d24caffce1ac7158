#!/usr/bin/env bash
# The share of one core that each screen waiting for a press takes (round
# result, final standings, target result), beside the idle main menu, all in
# the same run of the waiting_screens program: every thread, the renderer's
# included, from /proc/<pid>/task/*/stat.
#   benchmarks/waiting_screens_cpu.sh [PROGRAM] [RUNS] [SECONDS]
# PROGRAM defaults to build/waiting_screens; each of RUNS (3) runs has its own
# Xvfb and measures each screen for SECONDS (10).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/waiting_screens}")
runs=${2:-3}
seconds=${3:-10}

if [ -z "${WAITING_INSIDE_X:-}" ]; then
    results=$(mktemp)
    for run in $(seq 1 "$runs"); do
        WAITING_INSIDE_X=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$program" 1 "$seconds" |
            sed "s/^/$run /" | tee -a "$results" || echo "run $run failed" >&2
    done
    # Per screen: the median share, and the median of its ratio to the menu of the same run.
    awk '
        { share[$2, $1] = $3; runs[$1] = 1; if (!($2 in seen)) { seen[$2] = 1; order[++n] = $2 } }
        function median(a, k,    i, j, t) {
            for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
        }
        END {
            for (s = 1; s <= n; s++) {
                k = 0; delete v; delete q
                for (r in runs) if ((order[s], r) in share) {
                    k++; v[k] = share[order[s], r]
                    m = share["main_menu", r]; q[k] = m > 0 ? v[k] / m : 0
                }
                printf "%-16s median %6.2f %% of one core, %5.2f x the idle main menu (%d runs)\n",
                    order[s], median(v, k), median(q, k), k
            }
        }' "$results"
    rm -f "$results"
    exit 0
fi

# Inside one X server: one run.
. "$here/thread_cpu.sh"
start_answered - "$program" "$seconds"
while read -r event name; do
    if [ "$event" = start ]; then
        { read -r main0 renderer0 other0; read -r start; } < <(thread_ticks "$pid")
    elif [ "$event" = end ]; then
        { read -r main1 renderer1 other1; read -r end; } < <(thread_ticks "$pid")
        print_share "$name" "$main0" "$renderer0" "$other0" "$start" "$main1" "$renderer1" "$other1" "$end"
        echo >&3
    fi
done <"$work/lines"
wait "$pid"
