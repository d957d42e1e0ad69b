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

best_ms() {
  local best="" t0 t1 us
  for _ in $(seq 15); do
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    us=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.3f", us / 1000 }'
}

# Median of one of our benchmarks in ms: real time and CPU time.
ours() {
  "$bin/reader_search_bench" --benchmark_filter="^$1\$" --benchmark_format=csv \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, -v n="\"$1_median\"" '$1 == n { printf "%.3f %.3f", $3, $4 }'
}

grep_ms=$(LC_ALL=C best_ms grep -i zephyrine "$work/article.txt")
echo "article $(wc -c <"$work/article.txt") bytes, $(wc -l <"$work/article.txt") lines; LC_ALL=C grep -i: $grep_ms ms"
printf '%-36s %10s %10s %8s %8s\n' "" "real ms" "cpu ms" "goal ms" "cpu/grep"
for b in BM_SearchHitMarkupOn:5 BM_SearchHitMarkupOnEveryLine:5 BM_SearchHitMarkupOff:1; do
  name=${b%%:*} goal=${b##*:}
  read -r real cpu <<<"$(ours "$name")"
  printf '%-36s %10s %10s %8s %8s\n' "$name" "$real" "$cpu" "$goal" \
    "$(awk -v a="$cpu" -v b="$grep_ms" 'BEGIN { printf "%.2f", a / b }')"
done
