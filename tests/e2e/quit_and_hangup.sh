# SIGHUP (the terminal closed) and SIGQUIT (Ctrl+\) end the game as SIGTERM
# does, in the menus and mid-match: exit code 0, the settings saved with the
# option changed in the menus. Two quit signals at once end it by the second
# one's default action, settings.ini as it was.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
link_theme_data
ulimit -c 0
printf '[Sound]\nsfx = 1\n\n[Accesibility]\ncycle_speed = 4\n' > settings.ini

start_to_main_menu
switch_sound_effects_off
select_row "$GAME_WINDOW" 382 "Back (Options)"
signal_game HUP
check_quit_saved "SIGHUP in the menus"

for signal in QUIT HUP; do
    start_to_main_menu
    start_target_match
    sky_left_menu_blue "$GAME_WINDOW" || fail "no match on screen"
    signal_game $signal
    check_quit_saved "SIG$signal mid-match"
done

start_to_main_menu
signal_game QUIT
check_quit_saved "SIGQUIT in the menus"

# A file the game would rewrite whole.
printf '[Sound]\nsfx = 1\n' > settings.ini
cp settings.ini before.ini
for pair in "HUP QUIT" "TERM HUP"; do
    start_to_main_menu
    # shellcheck disable=SC2086
    signal_game $pair
    # Ended by the default action of whichever came second.
    second=""
    [ "$EXIT_CODE" != timeout ] && [ "$EXIT_CODE" -gt 128 ] && second=$(kill -l $((EXIT_CODE - 128)))
    case " $pair " in *" $second "*) ;; *) fail "SIG${pair% *} and SIG${pair#* }: exit code $EXIT_CODE" ;; esac
    cmp -s settings.ini before.ini || fail "SIG${pair% *} and SIG${pair#* }: settings.ini changed"
    echo "SIG${pair% *} and SIG${pair#* } at once: ended by SIG$second after $TOOK ms, settings.ini as it was"
done
echo "quit and hangup: passed"
