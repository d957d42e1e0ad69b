#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a fixed short time.
# Exits non-zero when a target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
cmake --build build-fuzz --target render_fuzz
corpus=build-fuzz/corpus/render
mkdir -p "$corpus"
build-fuzz/bin/render_fuzz "$corpus" fuzz/seeds -dict=fuzz/markup.dict \
  -max_len=257 -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build-fuzz/
