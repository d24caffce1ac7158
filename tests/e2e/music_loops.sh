# The menu song starts over when it ends: installed with a song of 0.12 s in
# place of its own, the game is still heard seconds later. The run ends as a
# player ends it: the switch skips the splash and picks "Exit".
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

# A ProTracker module of one pattern: a square wave from row 0, speed 1 (a row
# is 0.02 s at the default tempo), a break after row 5; the sample loops.
short_song() {
    zeros() { head -c "$1" /dev/zero; }
    zeros 20
    zeros 22; printf '\x00\x20\x00\x40\x00\x00\x00\x20'
    zeros $((30 * 30))
    printf '\x01\x7f'; zeros 128
    printf 'M.K.'
    printf '\x01\xac\x10\x00\x00\x00\x0f\x01'; zeros 8
    zeros $((4 * 16))
    printf '\x00\x00\x0d\x00'; zeros 12
    zeros $((58 * 16))
    printf '\x40%.0s' $(seq 32); printf '\xc0%.0s' $(seq 32)
}

enter_work_folder
source_folder=$(dirname "$game")
cp "$game" tumblast
for data in gfx fonts snd misc; do ln -s "$source_folder/$data" $data; done
mkdir mus
short_song > mus/menu.mod
game=$work/tumblast
listen_then_exit 4

expect_heard 2 2 "the song started over"
