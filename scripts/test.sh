#!/usr/bin/env bash
# Builds Tumblast with its tests, runs them, then runs them again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
cd "$(dirname "$0")/.."
bash scripts/deps.sh build-essential cmake pkg-config liballegro4-dev liballeggl4-dev libjpgalleg4-dev libjpeg-dev \
    liblogg4-dev libopenmpt-dev libgtest-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri mesa-utils \
    xdotool x11-utils imagemagick sox libsox-fmt-all libx11-dev libxtst6
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTUMBLAST_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs")
