#!/usr/bin/env bash
# Builds the reader and puts its sample magazine beside it, in build/bin; the
# tests, benchmarks and fuzz targets are left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh reader
echo "Building KORVU…"
# A build folder of the tests keeps its settings; a fresh one builds no tests.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
fi
cmake --build build --target korvu
