#!/usr/bin/env bash
# Builds Tumblast with its tests, runs them, then runs them again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
cd "$(dirname "$0")/.."
# GoogleTest; Google Benchmark, whose programs are built with the tests;
# xvfb-run (with xauth) for the X server of each test; libX11 and libXtst
# for watch_pixel; xdotool, ImageMagick's import and convert, sox and pgrep
# for the tests' scripts and helpers.
bash scripts/deps.sh libgtest-dev libbenchmark-dev xvfb xauth libx11-dev libxtst6 \
    xdotool imagemagick sox procps
jobs=$(nproc)

# Testing on, also in a build folder the play command made.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTUMBLAST_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs")
