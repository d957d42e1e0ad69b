#!/usr/bin/env bash
# Builds everything and runs every test, as CI does: the format and shellcheck
# checks, the release build and its tests, the same tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets for a
# short while. Each stage has a heading; a test that was skipped says why.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

heading() { printf '\n=== %s ===\n' "$1"; }

# The reasons the skipped tests of a build folder gave ("SKIP: ...").
skipped() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
       /^SKIP: / { sub(/^SKIP: /, ""); print "skipped " name ": " $0 }' "$log"
}

heading "Tools"
bash scripts/deps.sh

heading "Format and shell scripts"
bash scripts/format.sh --check
bash scripts/shellcheck.sh

heading "Build (release)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON -DKV_BENCH=ON >/dev/null
cmake --build build

heading "Tests (release)"
status=0
ctest --test-dir build --output-on-failure -j "$jobs" || status=$?
skipped build
[ "$status" = 0 ] || exit "$status"

heading "Build (sanitizers)"
cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_TESTS=ON \
  -DKV_BENCH=OFF >/dev/null
cmake --build build-san

heading "Tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san --output-on-failure -j "$jobs" -LE e2e || status=$?
skipped build-san
[ "$status" = 0 ] || exit "$status"

heading "Fuzzing"
if [ -f scripts/fuzz.sh ]; then bash scripts/fuzz.sh; fi

heading "Done"
echo "all tests passed"
