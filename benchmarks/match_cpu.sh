#!/usr/bin/env bash
# A real battle of five computer players (match_battle) measured beside the same
# battle of a build whose match timer spins, runs taken in turn: the share of one
# core of the main thread and of the whole process (from /proc/<pid>/stat and
# /proc/<pid>/task/*/stat), the frames drawn a second and the spread of the
# frames' lengths.
#   benchmarks/match_cpu.sh [PROGRAM] [REFERENCE] [RUNS] [SECONDS]
# PROGRAM defaults to build/match_battle. REFERENCE defaults to
# build-spinning/match_battle, which the script configures
# (-DTUMBLAST_SPINNING_MATCH_TIMER=ON) and builds when it is missing. Each of
# RUNS (3) runs of each has its own Xvfb and measures SECONDS (10) of battle.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/match_battle}")
reference=${2:-$here/../build-spinning/match_battle}
runs=${3:-3}
seconds=${4:-10}

if [ -z "${MATCH_INSIDE_X:-}" ]; then
    if [ ! -x "$reference" ] && [ -z "${2:-}" ]; then
        spinning=$here/../build-spinning
        cmake -S "$here/.." -B "$spinning" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
            -DTUMBLAST_SPINNING_MATCH_TIMER=ON >/dev/null
        cmake --build "$spinning" -j4 --target match_battle >/dev/null
    fi
    reference=$(realpath "$reference")
    measure() {
        MATCH_INSIDE_X=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$0" "$1" - 1 "$seconds"
    }
    results=$(mktemp)
    echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
    for run in $(seq 1 "$runs"); do
        for build in sleeping spinning; do
            path=$program
            [ "$build" = spinning ] && path=$reference
            if line=$(measure "$path"); then
                echo "$build $line" | tee -a "$results"
            else
                echo "a $build run failed" >&2
            fi
        done
    done
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    # Medians per build: process, main thread, frames a second, p50, p99 and worst frame length.
    awk '
        function median(a, k,    i, j, t) {
            for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
            return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
        }
        { n[$1]++; for (f = 2; f <= NF; f++) v[$1, f, n[$1]] = $f }
        END {
            for (b in n) {
                for (f = 2; f <= 10; f++) { delete a; for (i = 1; i <= n[b]; i++) a[i] = v[b, f, i]; m[f] = median(a, n[b]) }
                printf "%-8s median of %d runs: process %.1f %%, main thread %.1f %% of one core, %.1f frames a second, frame p50 %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                    b, n[b], m[2], m[3], m[7], m[8], m[9], m[10]
            }
        }' "$results"
    rm -f "$results"
    exit 0
fi

# Inside one X server: one run. Prints
# "process main renderer other frames per_second p50 p99 worst".
. "$here/thread_cpu.sh"
start_answered "$(dirname "$program")" "$program" "$seconds"
share=""
while read -r event a b c d e; do
    if [ "$event" = start ]; then
        { read -r main0 renderer0 other0; read -r start; } < <(thread_ticks "$pid")
    elif [ "$event" = end ]; then
        { read -r main1 renderer1 other1; read -r end; } < <(thread_ticks "$pid")
        share=$(print_share "" "$main0" "$renderer0" "$other0" "$start" "$main1" "$renderer1" "$other1" "$end")
        echo >&3
    elif [ "$event" = frames ]; then
        # "T (main thread M, renderer R, other threads O)"
        read -r t m r o <<<"$(echo "$share" | tr -d '(),' | awk '{ print $1, $4, $6, $9 }')"
        echo "$t $m $r $o $a $b $c $d $e"
    fi
done <"$work/lines"
wait "$pid"
