# Shared steps of the end-to-end scripts: run under xvfb-run, with DISPLAY set.
set -u
CONVERT=/usr/bin/convert

fail() { echo "FAIL: $*"; exit 1; }

# Waits for the visible game window and prints its id.
wait_for_window() {
    local id=""
    for _ in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name '^Tumblast$' 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Presses a key as a person would: down, a tenth of a second, up.
press_key() {
    xdotool mousemove --window "$1" 400 300
    xdotool keydown "$2"; sleep 0.1; xdotool keyup "$2"
}

# Prints the colour of one pixel of a window as r,g,b.
pixel_of_window() {
    local window=$1 x=$2 y=$3 shot
    shot=$(mktemp --suffix=.png)
    import -window "$window" "$shot" 2>/dev/null || return 1
    $CONVERT "$shot" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:
    rm -f "$shot"
}

# Waits up to N seconds for a process to end; sets EXIT_CODE (or "timeout").
wait_exit() {
    local pid=$1 seconds=$2
    for _ in $(seq 1 $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    kill "$pid"
    wait "$pid"
    EXIT_CODE=timeout
}
