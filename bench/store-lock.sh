#!/usr/bin/env bash
# Builds and runs the downloads store benchmark (Release build): list-lock waits and listing
# beside a long history. bench/store-lock.sh [records]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target store-lock-bench >/dev/null
echo "\$ bench/store-lock.sh ${1:-10000}   ($(git rev-parse --short HEAD), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
build/store-lock-bench "${1:-10000}"
