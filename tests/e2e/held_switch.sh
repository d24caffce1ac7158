# The switch held down for three seconds on "Battle mode", at the slowest
# menu pace, opens the Battle page and nothing more: the X server's repeats
# of a held key are no presses. The page is then left and the game exited
# with the switch as usual.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
write_settings 0

BATTLE_ROW=369
TARGET_ROW=399
# The left end of the yellow title "Number of players", as its page slides
# in and at rest: the narrower titles of the main and Battle pages never
# reach it, and nothing else on them is that yellow.
CHOICE_TITLE_BOX="255,209 295,234"
BACK_ROW=407

start_to_main_menu
# Once the highlight has moved on, the page takes the switch.
watch_bar "$GAME_WINDOW" $TARGET_ROW 20 || fail "the highlight never left \"Battle mode\""
watch_bar "$GAME_WINDOW" $BATTLE_ROW 20 || fail "the highlight never came back to \"Battle mode\""
hold_goes_no_deeper "keydown $SWITCH" "keyup $SWITCH" "$CHOICE_TITLE_BOX" "the held switch went on to the \"Number of players\" page"
select_row "$GAME_WINDOW" $BACK_ROW "Back (Battle mode)"
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo "held switch: passed"
