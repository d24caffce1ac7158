# The menu music is heard from the first fade on: ALSA writes the game's output
# into a file, whose loudness sox measures.
# The run ends as a player ends it: the switch skips the splash and picks "Exit".
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
capture_sound
write_settings 4

launch_game 2>/dev/null
wait_for_sound 4
skip_splash
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"

expect_heard 2 2 music
