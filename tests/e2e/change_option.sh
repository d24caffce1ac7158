# With the switch alone a player walks Options, Sound, "Sound effects", picks
# "Off", comes back to the main page and exits: settings.ini holds sfx = 0.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
write_settings 4 1

start_to_main_menu
switch_sound_effects_off
select_row "$GAME_WINDOW" 382 "Back (Options)"
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
grep -qx 'sfx = 0' settings.ini || fail "sfx not switched off: $(grep sfx settings.ini)"
grep -qx 'cycle_speed = 4' settings.ini || fail "cycle_speed not kept"
expect_every_setting
echo "change option: passed"
