# ALSA's output goes into a pipe nobody reads, as from a sound server that
# hangs: opening the device never returns. The game gives up on it within a
# few seconds, says so, and runs silent: its main menu comes up and the first
# SIGTERM ends it through its normal shutdown.
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
link_theme_data
mkfifo output
cat > asound.conf <<CONF
</usr/share/alsa/alsa.conf>
pcm.!default { type file slave.pcm "null" file "$work/output" format "raw" }
ctl.!default { type hw card 0 }
CONF
export ALSA_CONFIG_PATH=$work/asound.conf

started=$(date +%s%N)
launch_game 2>/dev/null
# The failure is reported in a message box, which waits for its OK.
box=""
for _ in $(seq 1 300); do
    box=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -1) && [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no message about the sound device within 30 s"
took=$(( ($(date +%s%N) - started) / 1000000 ))
echo "sound given up after $took ms"
xdotool mousemove --window "$box" 10 10 windowfocus --sync "$box" key Return
skip_splash
kill -s TERM "$GAME_PID"
wait_exit "$GAME_PID" 10
[ "$EXIT_CODE" = 0 ] || fail "SIGTERM gave exit code $EXIT_CODE"
echo "hung sound device: passed"
