#!/usr/bin/env bash
# The search to a hit near the end of the 615 KB, 10,000-line article against
# `LC_ALL=C grep -i` on the same text (process start included, best of
# several runs). Prints our times (markup on and off) and the ratios.
# Usage: bench/search_vs_grep.sh [build-dir]
# shellcheck source=bench_lib.sh
source "$(dirname "$0")/bench_lib.sh" search_vs_grep "${1:-build}" -- make_magazine reader_search_bench
"$bin/make_magazine" "$work/article.txt" --search 50

read -r grep_real grep_cpu <<<"$(LC_ALL=C best_ms grep -i zephyrine "$work/article.txt")"
echo "article $(wc -c <"$work/article.txt") bytes, $(wc -l <"$work/article.txt") lines"
echo "LC_ALL=C grep -i (process start included): real $grep_real ms, cpu $grep_cpu ms"
printf '%-32s %9s %9s %8s %10s %10s\n' "" "real ms" "cpu ms" "goal ms" "real/grep" "cpu/grep"
for b in BM_SearchHitMarkupOn:5 BM_SearchHitMarkupOnEveryLine:5 BM_SearchHitMarkupOff:1; do
  name=${b%%:*} goal=${b##*:}
  read -r real cpu <<<"$(ours_ms reader_search_bench "$name")"
  printf '%-32s %9s %9s %8s %10s %10s\n' "$name" "$real" "$cpu" "$goal" \
    "$(awk -v a="$real" -v b="$grep_real" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$cpu" -v b="$grep_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
done
