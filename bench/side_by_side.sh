#!/usr/bin/env bash
# Our scan of a 20 MB data file against `grep -c` for the header byte, and our
# load of a 600 KB article against `wc -l`, on the same generated files.
# Prints each time (best of several runs) and the ratio ours / theirs.
# Usage: bench/side_by_side.sh [build-dir]
# shellcheck source=bench_lib.sh
source "$(dirname "$0")/bench_lib.sh" side_by_side "${1:-build}" -- make_magazine reader_load_bench
"$bin/make_magazine" "$work/EKLA.DAT" 5000 56 70 0.02 1
"$bin/make_magazine" "$work/ARTICLE.DAT" --article 614400 3

# The median real time of a load benchmark on the generated files.
ours() {
  local real _
  read -r real _ <<<"$(KV_BENCH_DATA="$work/EKLA.DAT" KV_BENCH_ARTICLE="$work/ARTICLE.DAT" \
    ours_ms reader_load_bench "$1")"
  echo "$real"
}

# The best real time of an outside command.
theirs() {
  local real _
  read -r real _ <<<"$(best_ms "$@")"
  echo "$real"
}

scan=$(ours BM_ScanDataFile)
load=$(ours BM_LoadArticle)
grep_ms=$(LC_ALL=C theirs grep -c $'\xfe' "$work/EKLA.DAT")
wc_ms=$(theirs wc -l "$work/ARTICLE.DAT")

report() {
  awk -v what="$1" -v a="$2" -v b="$3" -v other="$4" 'BEGIN {
    printf "%-34s ours %9.3f ms   %-10s %9.3f ms   ratio %.2f (goal <= 2)\n", what, a, other, b, a / b }'
}
echo "data file $(wc -c <"$work/EKLA.DAT") bytes, article $(wc -c <"$work/ARTICLE.DAT") bytes"
report "scan of the 20 MB data file" "$scan" "$grep_ms" "grep -c"
report "load of the 600 KB article" "$load" "$wc_ms" "wc -l"
KV_BENCH_ARTICLE="$work/ARTICLE.DAT" "$bin/reader_load_bench" --benchmark_filter=BM_LoadArticle \
  --benchmark_min_time=0.01 2>/dev/null | awk '/BM_LoadArticle/ { for (i = 1; i <= NF; i++) if ($i ~ /^store_bytes=/) print "line store memory for the article: " substr($i, 13) " bytes (goal < 2M)" }'
