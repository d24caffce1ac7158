# SIGTERM or SIGINT in the middle of a target match ends the game at once
# through its normal shutdown: exit code 0, settings.ini whole, with the
# option changed in the menus kept as after "Exit". Twelve runs, alternating.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
link_theme_data
write_settings 4 1

for run in $(seq 1 12); do
    signal=TERM
    [ $((run % 2)) = 0 ] && signal=INT
    start_to_main_menu
    if [ "$run" = 1 ]; then
        switch_sound_effects_off
        select_row "$GAME_WINDOW" 382 "Back (Options)"
    fi
    start_target_match
    sky_left_menu_blue "$GAME_WINDOW" || fail "run $run: no match on screen"
    started=$(date +%s%N)
    kill -s "$signal" "$GAME_PID"
    wait_exit "$GAME_PID" 30
    took=$(( ($(date +%s%N) - started) / 1000000 ))
    [ "$EXIT_CODE" = 0 ] || fail "run $run: SIG$signal gave exit code $EXIT_CODE"
    # A bound against a hang, wide for a loaded machine; the usual times are in benchmarks/README.md.
    [ "$took" -le 10000 ] || fail "run $run: SIG$signal took $took ms"
    expect_every_setting "run $run"
    grep -qx 'sfx = 0' settings.ini || fail "run $run: the option changed in the menus was lost"
    [ ! -e settings.ini.new ] || fail "run $run: settings.ini.new left behind"
    echo "run $run: SIG$signal mid-match, exit 0 after $took ms"
done
echo "quit signal: passed"
