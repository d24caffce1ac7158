# The menu music is heard from the first fade on: ALSA writes the game's output
# into a file, whose loudness sox measures.
# The run ends as a player ends it: the switch skips the splash and picks "Exit".
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
listen_then_exit 4

expect_heard 2 2 music
