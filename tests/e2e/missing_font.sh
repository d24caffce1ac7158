# Installed without its glyph sheet fonts/wet.pcx, the game says so once, in its
# two message boxes, and goes on without texts: the main menu comes with its
# highlight, and "Exit" chosen with the switch alone ends it with every setting saved.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
write_settings 4
data=$(dirname "$game")
mkdir -p install/fonts
cp "$game" install/tumblast
for folder in gfx snd mus misc; do ln -s "$data/$folder" install/$folder; done
ln -s "$data/fonts/wet.metrics" install/fonts/wet.metrics
game=$work/install/tumblast

# Waits for the next message box, checks its text and clicks its OK.
dismiss_message() {
    local text=$1 box="" shown X Y WIDTH HEIGHT SCREEN WINDOW
    for _ in $(seq 1 300); do
        box=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1) && [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box saying \"$text\""
    shown=$(message_boxes | tail -1 | cut -d' ' -f1)
    message_boxes | grep -qF -- "$text" || fail "the box does not say \"$text\""
    eval "$(xdotool getwindowgeometry --shell "$box")"
    xdotool mousemove $((X + 17)) $((Y + HEIGHT - 14))
    xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
    # The next box may open at once.
    for _ in $(seq 1 100); do
        kill -0 "$shown" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the box saying \"$text\" did not close"
}

launch_game
"$WATCH" "$GAME_WINDOW" 55 157 255 30 20,20 || fail "no sky blue at start"
sleep 0.5
press_key "$GAME_WINDOW" "$SWITCH"
# The main menu's entries ask for the font as they are built.
dismiss_message "Could not find font bitmap: $work/install/fonts/wet.pcx"
dismiss_message "Unable to load font 'wet'."
watch_bar "$GAME_WINDOW" 369 20 || fail "the main menu never came"
[ -z "$(message_boxes)" ] || fail "the font was tried again"
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
expect_every_setting
echo "missing font: passed"
