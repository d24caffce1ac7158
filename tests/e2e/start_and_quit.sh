# The game opens its window, turns sky blue, ends on a key press and keeps its settings.
game=$1
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

run_once() {
    LD_PRELOAD="${GAME_PRELOAD:-}" "$game" &
    local pid=$! window geometry colour
    window=$(wait_for_window) || fail "no visible window named Tumblast"
    geometry=$(xdotool getwindowgeometry "$window" | grep Geometry | awk '{print $2}')
    [ "$geometry" = "800x600" ] || fail "window is $geometry"
    sleep 1.5
    colour=$(pixel_of_window "$window" 400 300)
    [ "$colour" = "55,157,255" ] || fail "sky is $colour"
    press_key "$window" space
    wait_exit "$pid" 20
    [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
}

run_once
[ -f settings.ini ] || fail "no settings.ini written"
for section in Graphics Gameplay Sound Accesibility Accessibility; do
    grep -qx "\[$section\]" settings.ini || fail "section $section missing"
done
keys=$(grep -cE '^[a-z_]+ = [0-9]+$' settings.ini)
[ "$keys" = 16 ] || fail "$keys keys written"

# A hand-edited file keeps its values through a run.
sed -i -e 's/^gravity = .*/gravity = 4/' -e 's/^cycle_speed = .*/cycle_speed = 0/' settings.ini
run_once
grep -qx 'gravity = 4' settings.ini || fail "gravity not kept"
grep -qx 'cycle_speed = 0' settings.ini || fail "cycle_speed not kept"
echo "start and quit: passed"
