# The save at "Exit" on ground a player's machine can give it. A settings.ini
# whose read fails (a link to /proc/self/mem, unreadable from its first byte)
# is taken for an unreadable file: the game starts on its defaults and ends on
# "Exit" with exit code 0, the link as it was. On an ext2 disk,
# which has no fallocate, a settings.ini of a few pages with a second name
# grows in place and both names hold the new text. A pipe put in the place of settings.ini after
# the save read it is never opened to wait on: the game ends at once and the
# file under its other name stays as it was. A part that cannot be set up here
# (no loop device, or the pipe always too late) is skipped with a word, and
# the script, once the others have passed, ends as skipped.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

# The exit code ctest takes for a skip (SKIP_RETURN_CODE).
SKIPPED=77
skipped=""

enter_work_folder
trap 'stop_game; [ -n "${watcher:-}" ] && kill "$watcher" 2>/dev/null; cd /; umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT

# From the main menu: "Sound effects" Off, back to the main page, "Exit".
switch_off_and_exit() {
    switch_sound_effects_off
    select_row "$GAME_WINDOW" 382 "Back (Options)"
    select_row "$GAME_WINDOW" $EXIT_ROW Exit
}

# The settings of write_settings, then comment lines up to `size` bytes.
settings_of_size() {
    write_settings 4 1
    yes '# ------------------------------------------------------------------------------' |
        head -c $(( $1 - 1 - $(stat -c %s settings.ini) )) >> settings.ini
    echo >> settings.ini
}

ln -s /proc/self/mem settings.ini
launch_game
skip_splash
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "a read that fails: exit code $EXIT_CODE"
[ "$(readlink settings.ini)" = /proc/self/mem ] || fail "a read that fails: the link is gone"
echo "a read that fails: defaults, exit 0"
rm settings.ini

mkdir "$work/disk"
if truncate -s 4M "$work/ext2.img" && mkfs.ext2 -q -F "$work/ext2.img" &&
    mount -o loop "$work/ext2.img" "$work/disk" 2>/dev/null; then
    cd "$work/disk" || fail "ext2: no folder"
    settings_of_size 6000
    ln settings.ini other.ini
    start_to_main_menu
    switch_off_and_exit
    wait_exit "$GAME_PID" 20
    [ "$EXIT_CODE" = 0 ] || fail "ext2: exit code $EXIT_CODE"
    grep -qx 'sfx = 0' settings.ini || fail "ext2: the change was not saved: $(grep sfx settings.ini)"
    expect_every_setting ext2
    cmp -s settings.ini other.ini || fail "ext2: the second name holds another text"
    [ "$(stat -c %h settings.ini)" = 2 ] || fail "ext2: the names are no longer one file"
    echo "ext2: saved in place, under both names"
    cd "$work" && umount "$work/disk"
else
    echo "ext2: skipped, no loop device can be mounted here"
    skipped=yes
fi

caught=""
for try in 1 2 3; do
    cd "$work" && rm -rf pipe-try && mkdir pipe-try && cd pipe-try || fail "pipe: no folder"
    # Near the read limit the save is busy for a while between its read and
    # its write, long enough for the pipe to come in between.
    settings_of_size $(( (1 << 20) + 4000 ))
    ln settings.ini other.ini
    cp settings.ini before.ini
    mkfifo pipe
    start_to_main_menu
    switch_sound_effects_off
    select_row "$GAME_WINDOW" 382 "Back (Options)"
    # The game read the file at its start: the next read is the save's.
    inotifywait -q -e close_nowrite settings.ini > /dev/null && mv -f pipe settings.ini &
    watcher=$!
    sleep 1
    select_row "$GAME_WINDOW" $EXIT_ROW Exit
    wait_exit "$GAME_PID" 20
    [ "$EXIT_CODE" = timeout ] && fail "pipe: the game waited on the pipe until it was killed"
    [ "$EXIT_CODE" = 0 ] || fail "pipe: exit code $EXIT_CODE"
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    watcher=""
    if [ -p settings.ini ] && cmp -s other.ini before.ini; then
        caught=$try
        break
    fi
    echo "pipe: try $try came too late for the save"
done
if [ -n "$caught" ]; then
    echo "pipe: put in place once the file was read, never waited on (try $caught)"
else
    echo "pipe: skipped, the pipe never came between the save's read and its write"
    skipped=yes
fi

[ -z "$skipped" ] || exit $SKIPPED
echo "odd files: passed"
