#!/usr/bin/env bash
# Installs, where they are missing, the Debian packages of the named sets:
#   game           what the game is built and run with (the play command)
#   tests          what the tests add (the test command: game tests)
#   fresh-machine  what scripts/fresh-machine.sh needs on the machine it runs on
packages=()
for set in "$@"; do
    case $set in
    game)
        packages+=(build-essential cmake pkg-config
            # The pkg-config modules the build links: allegro allegrogl jpgalleg logg libopenmpt.
            liballegro4-dev liballeggl4-dev libjpgalleg4-dev liblogg4-dev libopenmpt-dev
            # libjpeg checks a backdrop in full before JPGalleg decodes it; the game calls
            # Xlib for its keyboard's repeats and for a lost display.
            libjpeg-dev libx11-dev
            # alleggl.h includes GL/gl.h and allegrogl.pc links -lGL -lGLU.
            libgl-dev libglu1-mesa-dev
            # Run time: Mesa's OpenGL drivers, and xmessage, which shows Allegro's message boxes on X.
            libgl1-mesa-dri x11-utils) ;;
    tests)
        packages+=(libgtest-dev
            # The benchmarks are built with the tests, so that they keep building.
            libbenchmark-dev
            # xvfb-run, which needs xauth, starts the X server of each test.
            xvfb xauth
            # watch_pixel links libXtst (and Xlib, with the game's packages).
            libxtst6
            # The tests' scripts and helpers run xdotool, ImageMagick's import and
            # convert, sox, and pgrep; xmessage comes with the game's packages.
            xdotool imagemagick sox procps
            # One script saves on a loop-mounted ext2 disk (mkfs.ext2, mount) and swaps a
            # pipe in for the settings file as the game reads it (inotifywait).
            e2fsprogs mount inotify-tools) ;;
    fresh-machine)
        packages+=(mmdebstrap git xvfb xdotool) ;;
    *)
        echo "no package set $set" >&2
        exit 1 ;;
    esac
done
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 1
fi
