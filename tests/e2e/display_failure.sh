# Without a usable OpenGL display the game says why, ends with -1 and leaves settings.ini alone.
game=$1
. "$(dirname "$0")/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '[Gameplay]\ngravity = 3\n' > settings.ini
cp settings.ini before.ini

LD_PRELOAD="${GAME_PRELOAD:-}" "$game" &
pid=$!
box=""
for _ in $(seq 1 300); do
    box=$(xdotool search --class xmessage 2>/dev/null | head -1)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box"
message_boxes | grep -q "Error setting up display: GLX" || fail "no message about the display"
# Click OK, at the lower left of the box, as a person would.
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + 17)) $((Y + HEIGHT - 14))
xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
wait_exit "$pid" 20
[ "$EXIT_CODE" = 255 ] || fail "exit code $EXIT_CODE"
cmp -s settings.ini before.ini || fail "settings.ini changed"
echo "display failure: passed"
