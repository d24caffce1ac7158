# The menu music is heard from the first fade on: ALSA writes the game's output
# into a file (raw unsigned 16-bit stereo, 44100 Hz), whose loudness sox measures.
# The run ends as a player ends it: the switch skips the splash and picks "Exit".
game=$1
WATCH=$2
. "$(dirname "$0")/lib.sh"

enter_work_folder
cat > asound.conf <<CONF
</usr/share/alsa/alsa.conf>
pcm.!default { type file slave.pcm "null" file "$work/out.raw" format "raw" }
ctl.!default { type hw card 0 }
CONF
write_settings 4

export ALSA_CONFIG_PATH=$work/asound.conf
launch_game 2>/dev/null
# The output runs faster than real time: wait for four seconds of it.
for _ in $(seq 1 200); do
    [ "$(stat -c %s out.raw 2>/dev/null || echo 0)" -ge $((4 * 44100 * 4)) ] && break
    sleep 0.1
done
skip_splash
select_row "$GAME_WINDOW" $EXIT_ROW Exit
wait_exit "$GAME_PID" 20
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"

rms() { sox -t raw -r 44100 -e unsigned -b 16 -c 2 out.raw -n trim "$1" "$2" stat 2>&1 | awk '/RMS +amplitude/ {print $3}'; }
loud=$(rms 2 2)
[ -n "$loud" ] || fail "no sound output captured"
awk -v r="$loud" 'BEGIN { exit !(r > 0.005) }' || fail "music RMS $loud: silent"
echo "music heard: RMS $loud"
