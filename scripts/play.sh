#!/usr/bin/env bash
# Builds Tumblast and plays it.
set -e
cd "$(dirname "$0")/.."
bash scripts/deps.sh build-essential cmake pkg-config liballegro4-dev liballeggl4-dev libjpgalleg4-dev libjpeg-dev \
    liblogg4-dev libopenmpt-dev libgl1-mesa-dri
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build
exec ./tumblast
