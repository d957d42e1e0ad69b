#!/usr/bin/env bash
# The search of all articles on the 20 MB magazine of 5,000 articles that
# vs_less.sh reads (make_magazine FILE 5000 56 70 0.02 1), side by side with
# `LC_ALL=C grep -ci` on the same file:
#   - CPU time (user + system, least of 15 runs, process start included) of
#     `korvu --grep WORD` and of grep, for an absent word and for a text with
#     about a thousand hits, and their ratio (goal: at most 2);
#   - in the reader, in tmux: the peak memory that ^Q a adds for a text with
#     more than 50,000 hits (goal: under 32 MB), and on a magazine five times
#     as large, how long after Enter the list's first screenful shows and how
#     long the search runs on behind it.
# The goals are printed, never enforced.
# Usage: bench/search_all_vs_grep.sh [build-dir]
# shellcheck source=bench_lib.sh
source "$(dirname "$0")/bench_lib.sh" search_all_vs_grep "${1:-build}" -- korvu make_magazine
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
mkdir -p "$work/big"
mag=$work/big/EKLA.DAT
"$bin/make_magazine" "$mag" 5000 56 70 0.02 1

# Least CPU in ms; the output goes to a file, since grep stops at its first
# match when it writes to /dev/null.
least_cpu() {
  local best="" cpu
  for _ in $(seq 15); do
    { TIMEFORMAT='%3U %3S'; time "$@" >"$work/out"; } 2>"$work/time" || true
    cpu=$(awk '{ printf "%d", ($1 + $2) * 1000 }' "$work/time")
    if [ -z "$best" ] || [ "$cpu" -lt "$best" ]; then best=$cpu; fi
  done
  echo "$best"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); magazine $(stat -c %s "$mag") bytes"
printf '%-34s %7s %9s %9s %6s\n' "" hits "korvu ms" "grep ms" ratio
for word in zephyrine "e demo demo demo"; do
  ours=$(least_cpu "$bin/korvu" --grep "$word" "$mag")
  hits=$({ "$bin/korvu" --grep "$word" "$mag" || true; } | wc -l)
  theirs=$(LC_ALL=C least_cpu grep -ci "$word" "$mag")
  awk -v w="--grep '$word'" -v h="$hits" -v a="$ours" -v b="$theirs" \
    'BEGIN { printf "%-34s %7d %9d %9d %6.2f  (goal <= 2)\n", w, h, a, b, (b > 0 ? a / b : 0) }'
done

# The reader itself, in korvu_lib.sh's pane.
# shellcheck source=../tests/e2e/korvu_lib.sh
source tests/e2e/korvu_lib.sh "$bin/korvu" "$PWD"
trap 'cleanup; rm -rf "$work"' EXIT  # korvu_lib.sh's own trap and ours
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
hwm_kb() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }

# The number of the last item the list shows.
last_item() { screen_text | sed -n 2,23p | grep -E '^[0-9]+:' | tail -1 | cut -d: -f1; }

# Searches for the text, which --grep finds on that many lines; prints the ms
# until the list showed and until End showed the last of them (polled), and
# the number of items.
search_all() {  # text, lines
  local t0 t_list="" t_done="" n=""
  keys C-q a
  wait_for '^Find in all articles\?' || fail "no prompt"
  keys -l "$1"
  t0=$(now_ms)
  keys Enter
  for ((i = 0; i < 5000; i++)); do
    if row 1 | grep -q '^Select an entry'; then t_list=$(now_ms); break; fi
    sleep 0.002
  done
  [ -n "$t_list" ] || fail "no list"
  for ((i = 0; i < 2000; i++)); do
    keys End
    sleep 0.005
    n=$(last_item)
    if [ "$n" = "$2" ]; then t_done=$(now_ms); break; fi
  done
  [ -n "$t_done" ] || fail "the list did not reach $2 items"
  echo "$((t_list - t0)) $((t_done - t0)) $n"
}

prepare
cp "$mag" "$WORK/EKLA.DAT"
start_korvu
pid=$(korvu_pid)
before=$(hwm_kb "$pid")
lines=$("$bin/korvu" --grep 'o m' "$WORK/EKLA.DAT" | wc -l)
read -r _ _ items <<<"$(search_all 'o m' "$lines")"
after=$(hwm_kb "$pid")
keys Escape
keys M-d
awk -v n="$items" -v a="$before" -v b="$after" 'BEGIN {
  printf "^Q a with %d hits: peak memory %.1f MB before, %.1f MB after: %.1f MB for the search (goal < 32)\n",
    n, a / 1024, b / 1024, (b - a) / 1024 }'

stop_server
"$bin/make_magazine" "$WORK/EKLA.DAT" 25000 56 70 0.02 1
start_korvu
lines=$("$bin/korvu" --grep 'e demo demo demo' "$WORK/EKLA.DAT" | wc -l)
read -r t_list t_done items <<<"$(search_all 'e demo demo demo' "$lines")"
keys Escape
keys M-d
echo "^Q a on $(($(stat -c %s "$WORK/EKLA.DAT") / 1000000)) MB, $items hits:" \
  "list shown after $t_list ms, its last item after $t_done ms (polled)"
