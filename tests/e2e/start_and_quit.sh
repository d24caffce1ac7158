# The game opens its window, skips the splash on the switch, shows the main
# menu and ends on "Exit" chosen with the switch alone; it keeps its settings.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder

# The row of "Battle mode", where the highlight starts.
BATTLE_ROW=369

run_once() {
    start_to_main_menu
    # The main page: the highlight on "Battle mode" first, the logo above it.
    watch_bar "$GAME_WINDOW" $BATTLE_ROW 20 || fail "no highlight on \"Battle mode\""
    logo=$(pixel_of_window "$GAME_WINDOW" 400 130)
    [ "$logo" != "55,154,255" ] || fail "no logo on the main page"
    select_row "$GAME_WINDOW" $EXIT_ROW Exit
    wait_exit "$GAME_PID" 20
    [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
}

run_once
[ -f settings.ini ] || fail "no settings.ini written"
for section in Graphics Gameplay Sound Accesibility Accessibility; do
    grep -qx "\[$section\]" settings.ini || fail "section $section missing"
done
expect_every_setting

# A hand-edited file keeps its values through a run; the fastest walk makes it short.
sed -i -e 's/^gravity = .*/gravity = 4/' -e 's/^cycle_speed = .*/cycle_speed = 4/' settings.ini
run_once
grep -qx 'gravity = 4' settings.ini || fail "gravity not kept"
grep -qx 'cycle_speed = 4' settings.ini || fail "cycle_speed not kept"
echo "start and quit: passed"
