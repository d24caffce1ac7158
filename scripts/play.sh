#!/usr/bin/env bash
# Builds Tumblast and plays it.
set -e
cd "$(dirname "$0")/.."
bash scripts/deps.sh game
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
# The game alone, not the benchmarks where Google Benchmark is installed.
cmake --build build -j"$(nproc)" --target tumblast
cd build
exec ./tumblast
