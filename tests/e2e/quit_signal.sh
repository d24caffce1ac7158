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
    signal_game "$signal"
    check_quit_saved "run $run: SIG$signal mid-match"
done
echo "quit signal: passed"
