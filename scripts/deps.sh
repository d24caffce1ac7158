# Installs, where they are missing, the Debian packages the game is built and
# run with, and the packages named in the arguments.
game_packages=(
    build-essential cmake pkg-config
    # The pkg-config modules the build links: allegro allegrogl jpgalleg logg libopenmpt.
    liballegro4-dev liballeggl4-dev libjpgalleg4-dev liblogg4-dev libopenmpt-dev
    # alleggl.h includes GL/gl.h and allegrogl.pc links -lGL -lGLU.
    libgl-dev libglu1-mesa-dev
    # Run time: Mesa's OpenGL drivers, and xmessage, which shows Allegro's message boxes on X.
    libgl1-mesa-dri x11-utils
)
missing=()
for package in "${game_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || exit 1
fi
