#!/usr/bin/env bash
# Builds and runs the host core benchmark (Release build): catalog load and lookup, headless start.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target quillmere-headless host-core-bench >/dev/null
echo "\$ bench/host-core.sh   ($(git rev-parse --short HEAD), $(nproc) cores)"
build/host-core-bench resources/catalog.json build/quillmere-headless
