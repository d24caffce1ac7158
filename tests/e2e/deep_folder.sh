# Installed in folders of 1,024, 2,048 and 4,000 characters, the game finds
# every data file (no message box) for its menus and a target match, and ends
# on "Exit" or, in the match, on SIGTERM.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
program=$game
source_folder=$(dirname "$program")

# A folder whose absolute path has exactly `length` characters, made of names of up to 200.
deep_folder() {
    local length=$1 path=$work/deep
    while [ $(( length - ${#path} )) -gt 201 ]; do
        path=$path/$(printf 'd%.0s' $(seq 1 200))
    done
    local rest=$(( length - ${#path} - 1 ))
    path=$path/$(printf 'e%.0s' $(seq 1 "$rest"))
    echo "$path"
}

for length in 1024 2048 4000; do
    folder=$(deep_folder "$length")
    [ ${#folder} = "$length" ] || fail "folder of ${#folder} characters"
    mkdir -p "$folder"
    cp "$program" "$folder/tumblast"
    for data in gfx fonts snd mus misc; do ln -s "$source_folder/$data" "$folder/$data"; done
    write_settings 4
    # launch_game starts $game.
    game=$folder/tumblast
    link_theme_data
    start_to_main_menu
    if [ "$length" = 1024 ]; then
        select_row "$GAME_WINDOW" $EXIT_ROW Exit
    else
        start_target_match
        sky_left_menu_blue "$GAME_WINDOW" || fail "folder of $length characters: no match on screen"
        kill -s TERM "$GAME_PID"
    fi
    box=$(xdotool search --class xmessage 2>/dev/null | head -1)
    [ -z "$box" ] || fail "folder of $length characters: a message box is open"
    wait_exit "$GAME_PID" 20
    [ "$EXIT_CODE" = 0 ] || fail "folder of $length characters: exit code $EXIT_CODE"
    expect_every_setting "folder of $length characters"
    echo "folder of $length characters: data found, exit 0"
    rm -rf "$work/deep"
done
echo "deep folder: passed"
