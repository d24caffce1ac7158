# The switch held down for three seconds on "Battle mode", at the slowest
# menu pace, opens the Battle page and nothing more: the X server's repeats
# of a held key are no presses. The page is then left and the game exited
# with the switch as usual.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
printf '[Accesibility]\ncycle_speed = 0\n' > settings.ini

BATTLE_ROW=369
TARGET_ROW=399
# The highlight resting on "Two", the first choice of the "Number of players"
# page: no entry of the Battle page has its bar there (it only slides past).
CHOICE_POINTS="165,260 635,285"
BACK_ROW=407

start_to_main_menu
# Once the highlight has moved on, the page takes the switch.
"$WATCH" "$GAME_WINDOW" $BAR_COLOUR 20 "162,$((TARGET_ROW - 13))" "637,$((TARGET_ROW + 13))" ||
    fail "the highlight never left \"Battle mode\""
"$WATCH" "$GAME_WINDOW" $BAR_COLOUR 20 "162,$((BATTLE_ROW - 13))" "637,$((BATTLE_ROW + 13))" ||
    fail "the highlight never came back to \"Battle mode\""
xdotool keydown "$SWITCH"
# shellcheck disable=SC2086
"$WATCH" --steady 300 "$GAME_WINDOW" $BAR_COLOUR 5 $CHOICE_POINTS &
deeper=$!
sleep 3
xdotool keyup "$SWITCH"
if wait $deeper; then
    import -window "$GAME_WINDOW" "$SHOT_FOLDER/$(basename "$0" .sh)-failed.png" 2>/dev/null
    fail "the held switch went on to the \"Number of players\" page"
fi
select_row "$GAME_WINDOW" $BACK_ROW "Back (Battle mode)"
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
echo "held switch: passed"
