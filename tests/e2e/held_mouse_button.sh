# Mouse button 1 held down for three seconds on "Options", at the slowest
# menu pace, opens the Options page and nothing more: a held button is one
# press, as a held key is. The page is then left and the game exited with the
# switch, and settings.ini comes out as the run before left it.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
write_settings 0

OPTIONS_ROW=439
BACK_ROW=382
# The left end of the yellow title "Accessibility" (and of the wider titles
# of the pages below it), as its page slides in and at rest: the narrower
# titles of the main and Options pages never reach it, and nothing else on
# them is that yellow.
DEEPER_TITLE_BOX="300,205 330,230"

# A first run leaves settings.ini as the game writes it.
start_to_main_menu
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "first run: exit code $EXIT_CODE"
expect_every_setting "first run"
cp settings.ini settings.before

start_to_main_menu
watch_bar "$GAME_WINDOW" $OPTIONS_ROW 20 || fail "the highlight never reached \"Options\""
hold_goes_no_deeper "mousedown 1" "mouseup 1" "$DEEPER_TITLE_BOX" "the held button went on below the Options page"
select_row "$GAME_WINDOW" $BACK_ROW "Back (Options)"
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
cmp -s settings.before settings.ini || { diff settings.before settings.ini; fail "settings.ini changed"; }
echo "held mouse button: passed"
