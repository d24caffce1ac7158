# The X server dies under the running game, in the splash, the menus or a
# match: the game ends within seconds (exit code 1) and settings.ini is
# whole: the options as changed in the menus, or the file as it was. An
# option changed in the menus is always saved, with the player's own lines.
game=$1
WATCH=$2
first_display=$3
. "$(dirname "$0")/lib.sh"

enter_work_folder
link_theme_data
SERVER_PID=""
trap 'stop_game; [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; rm -rf "$work"' EXIT

# Each run has an X server of its own, which the test then kills.
start_server() {
    local number
    for number in $first_display $((first_display + 1)) $((first_display + 2)); do
        Xvfb ":$number" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        SERVER_PID=$!
        export DISPLAY=":$number"
        for _ in $(seq 1 50); do
            xdpyinfo >/dev/null 2>&1 && return 0
            kill -0 "$SERVER_PID" 2>/dev/null || break
            sleep 0.1
        done
    done
    fail "no X server could be started"
}

kill_server_and_check() {
    local where=$1 started took
    cp settings.ini before.ini
    started=$(date +%s%N)
    kill "$SERVER_PID"
    wait_exit "$GAME_PID" 30
    took=$(( ($(date +%s%N) - started) / 1000000 ))
    wait "$SERVER_PID" 2>/dev/null
    SERVER_PID=""
    [ "$EXIT_CODE" = 1 ] || fail "$where: exit code $EXIT_CODE"
    # A bound against a hang, wide for a loaded machine; the usual times are in benchmarks/README.md.
    [ "$took" -le 10000 ] || fail "$where: ended after $took ms"
    ! ls settings.ini.new* >/dev/null 2>&1 || fail "$where: a new file left behind"
    if cmp -s settings.ini before.ini; then
        echo "$where: X killed, exit 1 after $took ms, settings.ini as it was"
    else
        expect_every_setting "$where"
        echo "$where: X killed, exit 1 after $took ms, settings saved"
    fi
}

write_settings 4 1
printf '# caf\351: mine\n' >> settings.ini

start_server
start_to_main_menu
switch_sound_effects_off
kill_server_and_check "options page"
grep -qx 'sfx = 0' settings.ini || fail "options page: the option changed in the menus was lost"
LC_ALL=C grep -qx "$(printf '# caf\351: mine')" settings.ini || fail "options page: the player's line was lost"

start_server
launch_game
sleep 1
kill_server_and_check "splash"

start_server
start_to_main_menu
kill_server_and_check "main menu"

start_server
start_to_main_menu
start_target_match
kill_server_and_check "target match"
echo "lost display: passed"
