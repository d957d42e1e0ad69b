#!/usr/bin/env bash
# The search to a hit near the end of the 615 KB, 10,000-line article against
# `LC_ALL=C grep -i` on the same text (process start included, best of
# several runs). Prints our times (markup on and off) and the ratios.
# Usage: bench/search_vs_grep.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin
for t in make_magazine reader_search_bench; do
  [ -x "$bin/$t" ] || { echo "search_vs_grep: $bin/$t is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_magazine" "$work/article.txt" --search 50

# Best real and best CPU (user + system) time of a command in ms over several
# runs; the CPU time is the fairer one while the machine is busy.
# Best real and best CPU (user + system) time of a command in ms over several
# runs, as bash's time reports them (to the millisecond); the CPU time is the
# fairer one while the machine is busy.
best_ms() {
  local best_real="" best_cpu="" out real cpu
  for _ in $(seq 15); do
    out=$( { TIMEFORMAT='%3R %3U %3S'; time "$@" >/dev/null; } 2>&1 )
    real=$(awk '{ printf "%d", $1 * 1000000 }' <<<"$out")
    cpu=$(awk '{ printf "%d", ($2 + $3) * 1000000 }' <<<"$out")
    if [ -z "$best_real" ] || [ "$real" -lt "$best_real" ]; then best_real=$real; fi
    if [ -z "$best_cpu" ] || [ "$cpu" -lt "$best_cpu" ]; then best_cpu=$cpu; fi
  done
  awk -v r="$best_real" -v c="$best_cpu" 'BEGIN { printf "%.3f %.3f", r / 1000, c / 1000 }'
}

# Median of one of our benchmarks in ms: real time and CPU time.
ours() {
  "$bin/reader_search_bench" --benchmark_filter="^$1\$" --benchmark_format=csv \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, -v n="\"$1_median\"" '$1 == n { printf "%.3f %.3f", $3, $4 }'
}

read -r grep_real grep_cpu <<<"$(LC_ALL=C best_ms grep -i zephyrine "$work/article.txt")"
echo "article $(wc -c <"$work/article.txt") bytes, $(wc -l <"$work/article.txt") lines"
echo "LC_ALL=C grep -i (process start included): real $grep_real ms, cpu $grep_cpu ms"
printf '%-32s %9s %9s %8s %10s %10s\n' "" "real ms" "cpu ms" "goal ms" "real/grep" "cpu/grep"
for b in BM_SearchHitMarkupOn:5 BM_SearchHitMarkupOnEveryLine:5 BM_SearchHitMarkupOff:1; do
  name=${b%%:*} goal=${b##*:}
  read -r real cpu <<<"$(ours "$name")"
  printf '%-32s %9s %9s %8s %10s %10s\n' "$name" "$real" "$cpu" "$goal" \
    "$(awk -v a="$real" -v b="$grep_real" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$cpu" -v b="$grep_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
done
