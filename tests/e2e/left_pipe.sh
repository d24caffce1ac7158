# With its output in a pipe whose reader has left, as in `tumblast 2>&1 | head -c1`,
# the game runs as usual: its main menu comes and "Exit" ends it with exit code 0
# and every setting saved.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
write_settings 4
# ALSA complains on stderr, line by line, about a card that is not there:
# output after the reader has left.
export ALSA_CARD=tumblast-none

LD_PRELOAD="${GAME_PRELOAD:-}" "$game" > >(head -c1 > /dev/null) 2>&1 &
GAME_PID=$!
GAME_WINDOW=$(wait_for_window) || fail "no visible window named Tumblast"
# The sound starts, and ALSA writes, before the splash shows its sky.
"$WATCH" "$GAME_WINDOW" 55 157 255 30 20,20 || { wait_exit "$GAME_PID" 1; fail "no splash: exit code $EXIT_CODE"; }
skip_splash
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_every_setting
echo "left pipe: passed"
