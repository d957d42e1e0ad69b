#!/usr/bin/env bash
# Our scan of a 20 MB data file against `grep -c` for the header byte, and our
# load of a 600 KB article against `wc -l`, on the same generated files.
# Prints each time (best of several runs) and the ratio ours / theirs.
# Usage: bench/side_by_side.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/bin
for t in make_magazine reader_load_bench; do
  [ -x "$bin/$t" ] || { echo "side_by_side: $bin/$t is not built" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_magazine" "$work/EKLA.DAT" 5000 56 70 0.02 1
"$bin/make_magazine" "$work/ARTICLE.DAT" --article 614400 3

# Best wall time of a command in milliseconds over several runs.
best_ms() {
  local best="" t0 t1 ms
  for _ in 1 2 3 4 5 6 7; do
    t0=$(date +%s%N)
    "$@" >/dev/null
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.3f", us / 1000 }'
}

# Median real time in ms of one of our benchmarks.
ours() {
  KV_BENCH_DATA="$work/EKLA.DAT" KV_BENCH_ARTICLE="$work/ARTICLE.DAT" \
    "$bin/reader_load_bench" --benchmark_filter="^$1\$" --benchmark_format=csv \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -F, -v n="\"$1_median\"" '$1 == n { printf "%.3f", $3 }'
}

scan=$(ours BM_ScanDataFile)
load=$(ours BM_LoadArticle)
grep_ms=$(LC_ALL=C best_ms grep -c $'\xfe' "$work/EKLA.DAT")
wc_ms=$(best_ms wc -l "$work/ARTICLE.DAT")

report() {
  awk -v what="$1" -v a="$2" -v b="$3" -v other="$4" 'BEGIN {
    printf "%-34s ours %9.3f ms   %-10s %9.3f ms   ratio %.2f (goal <= 2)\n", what, a, other, b, a / b }'
}
echo "data file $(wc -c <"$work/EKLA.DAT") bytes, article $(wc -c <"$work/ARTICLE.DAT") bytes"
report "scan of the 20 MB data file" "$scan" "$grep_ms" "grep -c"
report "load of the 600 KB article" "$load" "$wc_ms" "wc -l"
KV_BENCH_ARTICLE="$work/ARTICLE.DAT" "$bin/reader_load_bench" --benchmark_filter=BM_LoadArticle \
  --benchmark_min_time=0.01 2>/dev/null | awk '/BM_LoadArticle/ { for (i = 1; i <= NF; i++) if ($i ~ /^store_bytes=/) print "line store memory for the article: " substr($i, 13) " bytes (goal < 2M)" }'
