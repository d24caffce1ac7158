# Shared steps of the end-to-end scripts: run under xvfb-run, with DISPLAY set.
set -u
CONVERT=/usr/bin/convert
# Where a failed run leaves its last screen: the folder the test was started in.
SHOT_FOLDER=$PWD

# The message boxes open on this script's X server, oldest first, as "pid
# command line": tests running side by side each have boxes of their own.
message_boxes() {
    local pid
    for pid in $(pgrep -x xmessage); do
        tr '\0' '\n' < /proc/$pid/environ 2>/dev/null | grep -qxF "DISPLAY=$DISPLAY" || continue
        tr '\0' ' ' < /proc/$pid/cmdline 2>/dev/null | sed "s/^/$pid /; s/ $//"
        echo
    done
}

# A message box the game put up says why it stopped; its text goes with the failure.
fail() {
    echo "FAIL: $*"
    message_boxes | sed 's/^[0-9]* /  message box open: /'
    exit 1
}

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
    stop_process "$pid"
    EXIT_CODE=timeout
}

# Ends a process, by force when it does not end within five seconds (Allegro's
# signal handler can hang while it shuts down).
stop_process() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# The one switch of these runs, and the colour of the highlight bar behind an entry.
SWITCH=space
BAR_COLOUR="77 128 255"

# Waits up to N seconds for the highlight bar behind the entry centred on row
# y of the window (both ends of the bar); further arguments go to watch_pixel.
watch_bar() {
    local window=$1 row=$2 seconds=$3
    shift 3
    # shellcheck disable=SC2086
    "$WATCH" "$@" "$window" $BAR_COLOUR "$seconds" "162,$((row - 13))" "637,$((row + 13))"
}

# Waits for the highlight to walk onto the entry centred on row y of the
# window, then presses the switch at once: a late press would land on the
# next entry.
select_row() {
    local window=$1 row=$2 what=$3
    if ! watch_bar "$window" "$row" 20 --press "$SWITCH"; then
        import -window "$window" "$SHOT_FOLDER/$(basename "$0" .sh)-failed.png" 2>/dev/null
        fail "the highlight never reached \"$what\" (screen in $SHOT_FOLDER)"
    fi
}

# Ends a game that a failed check left running.
stop_game() {
    [ -n "${GAME_PID:-}" ] && stop_process "$GAME_PID"
}

# Starts the game and checks its window; sets GAME_PID and GAME_WINDOW.
launch_game() {
    local geometry
    LD_PRELOAD="${GAME_PRELOAD:-}" "$game" &
    GAME_PID=$!
    GAME_WINDOW=$(wait_for_window) || fail "no visible window named Tumblast"
    geometry=$(xdotool getwindowgeometry "$GAME_WINDOW" | grep Geometry | awk '{print $2}')
    [ "$geometry" = "800x600" ] || fail "window is $geometry"
}

# The splash plays on the sky of the first fade; the switch cuts it short and
# the main menu fades to its own sky at once, not after the 17.8 s of the splash.
skip_splash() {
    "$WATCH" "$GAME_WINDOW" 55 157 255 30 20,20 || fail "no sky blue at start"
    sleep 0.5
    press_key "$GAME_WINDOW" "$SWITCH"
    "$WATCH" "$GAME_WINDOW" 55 154 255 10 20,20 780,580 || fail "the splash did not end on the switch"
}

start_to_main_menu() {
    launch_game
    skip_splash
}

# The row of "Exit" on the main page.
EXIT_ROW=479

# A settings.ini with the highlight's pace (0 slowest, 4 fastest) and, when
# given, sound effects on (1) or off (0). A blank line ends a section: Allegro
# adds missing keys after its last line.
write_settings() {
    local cycle=$1 sfx=${2:-}
    {
        [ -n "$sfx" ] && printf '[Sound]\nsfx = %s\n\n' "$sfx"
        printf '[Accesibility]\ncycle_speed = %s\n' "$cycle"
    } > settings.ini
}

# Fails unless settings.ini holds every one of the 16 settings; the message
# starts with what is given.
expect_every_setting() {
    local keys
    keys=$(grep -cE '^[a-z_]+ = [0-9]+$' settings.ini)
    [ "$keys" = 16 ] || { cat settings.ini; fail "${1:+$1: }$keys keys written"; }
}

# A fresh current folder for the run, removed at the end with the game stopped.
enter_work_folder() {
    work=$(mktemp -d)
    trap 'stop_game; rm -rf "$work"' EXIT
    cd "$work" || fail "no work folder"
}

# ALSA's default device writes what the game started after this plays into
# out.raw in the work folder: raw unsigned 16-bit stereo, 44100 Hz.
capture_sound() {
    cat > "$work/asound.conf" <<CONF
</usr/share/alsa/alsa.conf>
pcm.!default { type file slave.pcm "null" file "$work/out.raw" format "raw" }
ctl.!default { type hw card 0 }
CONF
    export ALSA_CONFIG_PATH=$work/asound.conf
}

# Waits until out.raw holds N seconds of output (it runs faster than real time).
wait_for_sound() {
    for _ in $(seq 1 200); do
        [ "$(stat -c %s "$work/out.raw" 2>/dev/null || echo 0)" -ge $(($1 * 44100 * 4)) ] && return 0
        sleep 0.1
    done
    return 1
}

# A run that plays N seconds of sound into out.raw from its start, then
# skips the splash and picks "Exit" with the switch; fails unless it ends with 0.
listen_then_exit() {
    capture_sound
    write_settings 4
    launch_game 2>/dev/null
    wait_for_sound "$1"
    skip_splash
    select_row "$GAME_WINDOW" $EXIT_ROW Exit
    wait_exit "$GAME_PID" 20
    [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
}

# Fails unless the output from second N on, for M seconds, is louder than
# silence; says what was heard otherwise.
expect_heard() {
    local from=$1 seconds=$2 what=$3 loud
    loud=$(sox -t raw -r 44100 -e unsigned -b 16 -c 2 "$work/out.raw" -n trim "$from" "$seconds" stat 2>&1 |
        awk '/RMS +amplitude/ {print $3}')
    [ -n "$loud" ] || fail "no sound output captured"
    awk -v r="$loud" 'BEGIN { exit !(r > 0.005) }' || fail "$what RMS $loud: silent"
    echo "$what heard: RMS $loud"
}

# The theme and its clouds are read from the current folder, beside settings.ini.
link_theme_data() {
    ln -sf "$(dirname "$game")/misc" "$(dirname "$game")/gfx" .
}

# From the main menu, with the switch alone: Options, Sound, "Sound effects",
# "Off" (its choice page opens on "On"), "Back (Sound)".
switch_sound_effects_off() {
    select_row "$GAME_WINDOW" 439 Options
    select_row "$GAME_WINDOW" 342 Sound
    select_row "$GAME_WINDOW" 312 "Sound effects"
    select_row "$GAME_WINDOW" 302 Off
    select_row "$GAME_WINDOW" 352 "Back (Sound)"
}

# Whether the window shows something other than the menus' sky at its top left.
sky_left_menu_blue() {
    [ "$(pixel_of_window "$1" 20 20)" != "55,154,255" ]
}

# From the main menu into a target match: "Target mode", "Start", the switch
# answering the controller question; returns once the field has slid in.
start_target_match() {
    select_row "$GAME_WINDOW" 399 "Target mode"
    select_row "$GAME_WINDOW" 337 Start
    # The controller question drops the presses made before it shows; on a
    # loaded machine it can take a few seconds to come.
    sleep 3
    press_key "$GAME_WINDOW" "$SWITCH"
    sleep 2.5
}

# Sends a signal to the game, or two held back to arrive together, and waits
# for the end; sets EXIT_CODE and TOOK in milliseconds.
signal_game() {
    local started
    started=$(date +%s%N)
    if [ $# = 1 ]; then
        kill -s "$1" "$GAME_PID"
    else
        kill -s STOP "$GAME_PID"
        kill -s "$1" "$GAME_PID"
        kill -s "$2" "$GAME_PID"
        kill -s CONT "$GAME_PID"
    fi
    wait_exit "$GAME_PID" 30
    TOOK=$(( ($(date +%s%N) - started) / 1000000 ))
}

# A quit signal's end as after "Exit": exit code 0 within seconds, all the
# settings written, "Sound effects" left Off as switch_sound_effects_off set it.
check_quit_saved() {
    local where=$1 keys
    [ "$EXIT_CODE" = 0 ] || fail "$where: exit code $EXIT_CODE"
    # A bound against a hang, wide for a loaded machine; the usual times are in benchmarks/README.md.
    [ "$TOOK" -le 10000 ] || fail "$where: ended after $TOOK ms"
    expect_every_setting "$where"
    grep -qx 'sfx = 0' settings.ini || fail "$where: the option changed in the menus was lost"
    [ ! -e settings.ini.new ] || fail "$where: settings.ini.new left behind"
    echo "$where: exit 0 after $TOOK ms, settings saved"
}

# Holds a switch for three seconds (xdotool's words to put it down and let it
# go) and fails with the message when a yellow title shows in the box
# meanwhile: the hold went on to a page below the one it opened.
hold_goes_no_deeper() {
    local down=$1 up=$2 box=$3 message=$4 deeper seen
    # shellcheck disable=SC2086
    xdotool $down
    # shellcheck disable=SC2086
    "$WATCH" --anywhere "$GAME_WINDOW" 255 255 0 5 $box &
    deeper=$!
    sleep 3
    # shellcheck disable=SC2086
    xdotool $up
    wait $deeper
    seen=$?
    if [ $seen = 0 ]; then
        import -window "$GAME_WINDOW" "$SHOT_FOLDER/$(basename "$0" .sh)-failed.png" 2>/dev/null
        fail "$message"
    fi
    [ $seen = 1 ] || fail "watch_pixel could not watch the window"
}
