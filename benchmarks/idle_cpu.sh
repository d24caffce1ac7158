#!/usr/bin/env bash
# Runs the real game idle in its main menu and prints the share of one core it
# uses (all its threads, the renderer's included), from /proc/<pid>/task/*/stat;
# beside it, in turn, the floor under it: idle_reference, an empty AllegroGL
# window in rest(10), built from benchmarks/ in the game's build folder.
#   benchmarks/idle_cpu.sh [GAME] [RUNS] [SECONDS] [BEFORE]
# GAME defaults to build/tumblast. Each run starts the program under its own
# Xvfb (X server number from IDLE_DISPLAY, else the first free one), skips the
# splash with a key, lets the menu settle and measures for SECONDS (10).
# IDLE_REFERENCE names a reference program built elsewhere. BEFORE, another
# build of the game, is measured in each run too, first, so two builds are
# compared side by side under the same load.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "${1:-$here/../build/tumblast}")
runs=${2:-5}
seconds=${3:-10}
before=${4:+$(realpath "$4")}

if [ -z "${IDLE_INSIDE_X:-}" ]; then
    build=$(dirname "$game")
    reference=${IDLE_REFERENCE:-}
    if [ -z "$reference" ]; then
        cmake --build "$build" --target idle_reference >/dev/null
        reference=$build/idle_reference
    fi
    display_option=(-a)
    [ -n "${IDLE_DISPLAY:-}" ] && display_option=(-n "$IDLE_DISPLAY")
    measure() {
        IDLE_INSIDE_X=1 xvfb-run "${display_option[@]}" -s "-screen 0 1024x768x24 -noreset" bash "$0" "$1" 1 "$seconds"
    }
    median() {
        sort -g | awk '{ v[NR] = $1 }
            END { printf "%.2f %d %.2f %.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, NR, v[1], v[NR] }'
    }
    # Each program's shares, one a line, by its label.
    declare -A shares=()
    labels=(game reference)
    [ -n "$before" ] && labels=(before game reference)
    declare -A path=([before]="$before" [game]="$game" [reference]="$reference")
    for _ in $(seq 1 "$runs"); do
        for label in "${labels[@]}"; do
            if share=$(measure "${path[$label]}"); then
                printf "%-10s %s %% of one core %s\n" "$label:" "${share%% *}" "${share#* }"
                shares[$label]+="${share%% *}"$'\n'
            else
                echo "a $label run failed" >&2
            fi
        done
    done
    declare -A medians=()
    for label in "${labels[@]}"; do
        read -r m n low high <<<"$(printf '%s' "${shares[$label]:-}" | median)"
        medians[$label]=$m
        printf "%-10s median %.2f %% of one core over %d runs (range %.2f to %.2f)\n" "$label:" "$m" "$n" "$low" "$high"
    done
    for label in "${labels[@]}"; do
        [ "$label" = reference ] && continue
        awk -v l="$label" -v g="${medians[$label]}" -v r="${medians[reference]}" \
            'BEGIN { if (r > 0) printf "ratio %s / reference: %.2f\n", l, g / r }'
    done
    exit 0
fi

# Inside one X server: one run.
work=$(mktemp -d)
cd "$work"
# Allegro's handler aborts when the game is stopped; nothing of that is wanted here.
"$game" >/dev/null 2>&1 &
pid=$!
disown
finish() {
    local status=$?
    if kill "$pid" 2>/dev/null; then
        sleep 0.5
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    exit $status
}
trap finish EXIT

window=""
for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --name '^Tumblast$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no game window" >&2; exit 1; }
sleep 1
xdotool mousemove --window "$window" 400 300
xdotool keydown space; sleep 0.1; xdotool keyup space
# The fade and the main page's entrance are over well within this.
sleep 3

. "$here/thread_cpu.sh"
{ read -r main0 renderer0 other0; read -r start; } < <(thread_ticks "$pid")
sleep "$seconds"
{ read -r main1 renderer1 other1; read -r end; } < <(thread_ticks "$pid")
print_share "" "$main0" "$renderer0" "$other0" "$start" "$main1" "$renderer1" "$other1" "$end"
