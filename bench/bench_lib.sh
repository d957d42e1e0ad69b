# shellcheck shell=bash
# Shared by the side-by-side scripts: the build's programs, a scratch folder,
# the best time of an outside command and the median of one of our benchmarks.
# Sourced with the script's name and the programs it needs:
#   source bench/bench_lib.sh NAME [build-dir] -- program...
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bench_name=$1
shift
build=build
if [ $# -gt 0 ] && [ "$1" != -- ]; then build=$1; shift; fi
[ "${1:-}" = -- ] && shift
bin=$build/bin
for t in "$@"; do
  [ -x "$bin/$t" ] || { echo "$bench_name: $bin/$t is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Best real and best CPU (user + system) time of a command in ms over several
# runs: the real time to the microsecond, the CPU time as bash's time reports
# it (to the millisecond); the CPU time is the fairer one while the machine is
# busy.
best_ms() {
  local best_real="" best_cpu="" t0 t1 real cpu
  for _ in $(seq 15); do
    t0=$EPOCHREALTIME
    { TIMEFORMAT='%3U %3S'; time "$@" >/dev/null; } 2>"$work/time"
    t1=$EPOCHREALTIME
    real=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%d", (b - a) * 1000000 }')
    cpu=$(awk '{ printf "%d", ($1 + $2) * 1000000 }' "$work/time")
    if [ -z "$best_real" ] || [ "$real" -lt "$best_real" ]; then best_real=$real; fi
    if [ -z "$best_cpu" ] || [ "$cpu" -lt "$best_cpu" ]; then best_cpu=$cpu; fi
  done
  awk -v r="$best_real" -v c="$best_cpu" 'BEGIN { printf "%.3f %.3f", r / 1000, c / 1000 }'
}

# Median real and CPU time in ms of one benchmark of one of our programs.
ours_ms() {  # program, benchmark
  "$bin/$1" --benchmark_filter="^$2\$" --benchmark_format=csv \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, -v n="\"$2_median\"" '$1 == n { printf "%.3f %.3f", $3, $4 }'
}
