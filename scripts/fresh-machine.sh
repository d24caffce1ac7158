#!/usr/bin/env bash
# Checks that the README's two commands set up everything they need on a fresh
# Debian 12 machine: in one new root `bash scripts/test.sh` must pass whole, in
# another `bash scripts/play.sh` must show a visible window named "Tumblast" on
# this machine's X server. Each command runs on a clone of the committed
# checkout, in a chroot with a clean environment.
#
# Run it by hand, as root: bash scripts/fresh-machine.sh [X display number]
# It takes minutes; the roots are made in /var/tmp and removed at the end.
set -u
cd "$(dirname "$0")/.." || exit 1
checkout=$PWD

bash scripts/deps.sh fresh-machine || exit 1

work=$(mktemp -d /var/tmp/tumblast-fresh.XXXXXX)
roots=()
mounts=()
session=""
xvfb=""

# Ends whatever still runs inside a root: the command's session, then any
# process that has the root as its own (a server a test left behind).
stop_inside() {
    local root=$1 proc
    if [ -n "$session" ]; then
        kill -TERM -- "-$session" 2>/dev/null
        for _ in $(seq 1 50); do
            kill -0 -- "-$session" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- "-$session" 2>/dev/null
        wait "$session" 2>/dev/null
        session=""
    fi
    for proc in /proc/[0-9]*; do
        [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ] && kill -KILL "${proc#/proc/}" 2>/dev/null
    done
}

unmount_all() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}"
    done
    mounts=()
}

# Removes a root, but never while anything of the host is still mounted in it.
remove_root() {
    local root=$1
    if grep -q " $root/" /proc/mounts; then
        echo "left $root in place: something is still mounted in it"
        return 1
    fi
    rm -rf --one-file-system "$root"
}

clean_up() {
    local status=$? root
    for root in "${roots[@]}"; do stop_inside "$root"; done
    unmount_all
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    for root in "${roots[@]}"; do remove_root "$root"; done
    if [ "$status" = 0 ]; then
        rm -rf "$work"
    else
        echo "logs kept in $work"
    fi
}
trap clean_up EXIT
trap 'echo "interrupted"; exit 130' INT
trap 'echo "interrupted"; exit 143' TERM
trap 'echo "interrupted"; exit 129' HUP

# The first line of a log that reads as an error, else its last line.
first_error() {
    local line
    line=$(grep -m1 -E 'error:|Error [0-9]|CMake Error|^E: |\*\*\*Failed|\*\*\*Timeout|\[  FAILED  \]|FAIL:|cannot find|No such file|undefined reference|not found' "$1")
    [ -n "$line" ] || line=$(tail -n1 "$1")
    echo "$line"
}

seconds_since() {
    local elapsed=$(($(date +%s) - $1))
    echo "$((elapsed / 60)) min $((elapsed % 60)) s"
}

# Makes a fresh Debian 12 root from this machine's own apt sources, with the
# checkout cloned into /root/tumblast, and mounts what a machine has.
make_root() {
    local name=$1 root=$work/$1 sources
    sources=/etc/apt/sources.list
    [ -s "$sources" ] || sources=$(ls /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null | head -1)
    roots+=("$root")
    if ! mmdebstrap --variant=apt --format=directory bookworm "$root" "$sources" >"$work/$name-root.log" 2>&1; then
        echo "$name: making the root FAILED: $(first_error "$work/$name-root.log")"
        return 1
    fi
    if ! git clone -q "$checkout" "$root/root/tumblast" 2>"$work/$name-clone.log"; then
        echo "$name: cloning the checkout FAILED: $(first_error "$work/$name-clone.log")"
        return 1
    fi
    mount -t proc proc "$root/proc" && mounts+=("$root/proc") &&
        mount --rbind /sys "$root/sys" && mounts+=("$root/sys") && mount --make-rslave "$root/sys" &&
        mount --rbind /dev "$root/dev" && mounts+=("$root/dev") && mount --make-rslave "$root/dev" &&
        mount -t tmpfs tmpfs "$root/tmp" && mounts+=("$root/tmp") || {
        echo "$name: mounting proc, sys, dev and /tmp FAILED"
        return 1
    }
}

# Starts a README command in the root, in a session of its own, with nothing
# of this shell's environment but the variables given.
start_inside() {
    local root=$1 log=$2 command=$3
    shift 3
    setsid chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        "$@" /bin/bash -c "cd /root/tumblast && $command" </dev/null >"$log" 2>&1 &
    session=$!
}

finish_root() {
    stop_inside "$1"
    unmount_all
    remove_root "$1"
}

run_test_command() {
    local root=$work/test command="bash scripts/test.sh" log=$work/test.log started status
    make_root test || return 1
    started=$(date +%s)
    start_inside "$root" "$log" "$command"
    wait "$session"
    status=$?
    session=""
    if [ "$status" = 0 ]; then
        echo "$command: passed in $(seconds_since "$started"): $(grep 'tests passed' "$log" | paste -sd';' | sed 's/;/; then /')"
    else
        echo "$command: FAILED (exit $status) after $(seconds_since "$started"): $(first_error "$log")"
    fi
    finish_root "$root"
    return "$status"
}

free_display() {
    local number=99
    while [ -e "/tmp/.X$number-lock" ] || grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix; do
        number=$((number + 1))
    done
    echo "$number"
}

run_play_command() {
    local root=$work/play command="bash scripts/play.sh" log=$work/play.log display=$1 started window="" geometry
    Xvfb ":$display" -screen 0 1024x768x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 1 100); do
        DISPLAY=:$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    if ! DISPLAY=:$display xdotool getdisplaygeometry >/dev/null 2>&1; then
        echo "$command: no X server on :$display: $(first_error "$work/xvfb.log")"
        return 1
    fi
    make_root play || return 1
    # The host's X server, reachable by its socket in the root's /tmp.
    mkdir -p "$root/tmp/.X11-unix" && touch "$root/tmp/.X11-unix/X$display" &&
        mount --bind "/tmp/.X11-unix/X$display" "$root/tmp/.X11-unix/X$display" || {
        echo "$command: could not reach the X server from the root"
        return 1
    }
    started=$(date +%s)
    start_inside "$root" "$log" "$command" "DISPLAY=:$display"
    # The build comes first: give it half an hour.
    for _ in $(seq 1 1800); do
        window=$(DISPLAY=:$display xdotool search --onlyvisible --name '^Tumblast$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        kill -0 "$session" 2>/dev/null || break
        sleep 1
    done
    if [ -n "$window" ]; then
        geometry=$(DISPLAY=:$display xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
        # A game that opens its window and falls over at once has not passed.
        sleep 3
        if kill -0 "$session" 2>/dev/null; then
            echo "$command: passed, a visible window \"Tumblast\" ($geometry) after $(seconds_since "$started"), still running 3 s later, then ended"
            finish_root "$root"
            return 0
        fi
        wait "$session"
        echo "$command: FAILED (exit $?), the window \"Tumblast\" closed within 3 s: $(first_error "$log")"
        finish_root "$root"
        return 1
    fi
    if kill -0 "$session" 2>/dev/null; then
        echo "$command: FAILED, no window \"Tumblast\" after $(seconds_since "$started"): $(first_error "$log")"
    else
        wait "$session"
        echo "$command: FAILED (exit $?) after $(seconds_since "$started"), no window \"Tumblast\": $(first_error "$log")"
    fi
    finish_root "$root"
    return 1
}

failures=0
run_test_command || failures=$((failures + 1))
run_play_command "${1:-$(free_display)}" || failures=$((failures + 1))
exit "$failures"
