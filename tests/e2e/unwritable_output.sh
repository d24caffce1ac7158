# With its output where nothing can be written, the game runs as usual: its
# main menu comes and "Exit" ends it with exit code 0 and every setting saved.
# Its output into a pipe whose reader has left, as in `tumblast 2>&1 | head -c1`;
# its error output closed, as in `tumblast 2>&-`; and its input and output closed too.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
# ALSA complains on stderr, line by line, about a card that is not there:
# output after the reader has left, or into whatever took the closed descriptor.
export ALSA_CARD=tumblast-none

for output in "a left pipe" "stderr closed" "all three closed"; do
    write_settings 4
    case $output in
        "a left pipe") LD_PRELOAD="${GAME_PRELOAD:-}" "$game" > >(head -c1 > /dev/null) 2>&1 & ;;
        "stderr closed") LD_PRELOAD="${GAME_PRELOAD:-}" "$game" 2>&- & ;;
        *) LD_PRELOAD="${GAME_PRELOAD:-}" "$game" <&- >&- 2>&- & ;;
    esac
    GAME_PID=$!
    GAME_WINDOW=$(wait_for_window) || fail "$output: no visible window named Tumblast"
    # The sound starts, and ALSA writes, before the splash shows its sky.
    "$WATCH" "$GAME_WINDOW" 55 157 255 30 20,20 || { wait_exit "$GAME_PID" 1; fail "$output: no splash: exit code $EXIT_CODE"; }
    skip_splash
    select_row "$GAME_WINDOW" $EXIT_ROW Exit
    wait_exit "$GAME_PID" 20
    [ "$EXIT_CODE" = 0 ] || fail "$output: exit code $EXIT_CODE"
    expect_every_setting "$output"
    echo "$output: menus and Exit as usual"
done
echo "unwritable output: passed"
