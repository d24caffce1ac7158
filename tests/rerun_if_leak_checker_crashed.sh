#!/bin/sh
# Runs a test command of the sanitizer build. When the leak checker itself
# crashed at exit ("Tracer caught signal ..."), that run says nothing about
# leaks or the test, so the command runs once more and that run counts.
# Leaks found and every other failure count at once.
# Plain sh: the sound tests preload Allegro, and bash crashes with it loaded.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Into a file, not a pipe: a child left behind holding the output must not
# keep this script waiting.
"$@" >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" != 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$log" \
        && ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log"; then
    echo "The leak checker crashed; running the test once more."
    "$@"
    status=$?
fi
exit "$status"
