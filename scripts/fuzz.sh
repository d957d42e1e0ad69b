#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for its share of a fixed
# time (FUZZ_SECONDS in all, 120 by default). A target's own flags are in
# fuzz/NAME.args and its seeds in fuzz/seeds/NAME when there are any. Each
# run's progress goes to a log; its one-line result is printed. Exits non-zero
# when a target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${FUZZ_SECONDS:-120}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build build-fuzz --target "${targets[@]}"
share=$(( total / ${#targets[@]} ))
[ "$share" -ge 5 ] || share=5
status=0
for name in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name")
  args=()
  [ -f "fuzz/$name.args" ] && read -r -a args <"fuzz/$name.args"
  log=build-fuzz/$name.log
  if build-fuzz/bin/"$name" "$corpus" "${seeds[@]}" "${args[@]}" -max_total_time="$share" \
       -print_final_stats=1 -artifact_prefix=build-fuzz/"$name"- >"$log" 2>&1; then
    echo "fuzz $name: ${share}s, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs, no crash"
  else
    echo "fuzz $name: FAILED (log: $log)"
    tail -40 "$log"
    status=1
  fi
done
exit $status
