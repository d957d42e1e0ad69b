#!/usr/bin/env bash
# The batch options on large magazines: --list, --check and --html on
# generated magazines of 25,000 and 100,000 articles, and on one of a single
# 100 MB article. For each option the best real and CPU time (user + system)
# of RUNS runs and the peak memory (maximum resident set, which counts the
# data file's pages that the host lends), and then
#   - the time ratio 100,000 / 25,000 articles (goal <= 5 for four times the
#     articles: linear, not quadratic),
#   - the peak memory against --list's on the same file (goal <= 1.5 times
#     --list's peak plus 50 MB).
# The goals are printed, never enforced.
# Usage: bench/batch_scale.sh [build-dir] [runs]
# shellcheck source=bench_lib.sh
source "$(dirname "$0")/bench_lib.sh" batch_scale "${1:-build}" -- korvu make_magazine
runs=${2:-3}
[ -x /usr/bin/time ] || { echo "SKIP: /usr/bin/time is not installed"; exit 77; }
export LC_ALL=C.UTF-8

# Best real ms, best CPU ms and largest peak KB of one option on one file.
measure() {  # option, file
  local best_real="" best_cpu="" peak=0 real cpu kb
  for _ in $(seq "$runs"); do
    rm -rf "$work/edition"
    local -a args=("$1" "$2")
    [ "$1" = --html ] && args=(--html "$work/edition" "$2")
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$bin/korvu" "${args[@]}" >/dev/null || true
    read -r real u s kb < <(tail -n 1 "$work/time")
    real=$(awk -v r="$real" 'BEGIN { printf "%d", r * 1000 }')
    cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%d", (u + s) * 1000 }')
    if [ -z "$best_real" ] || [ "$real" -lt "$best_real" ]; then best_real=$real; fi
    if [ -z "$best_cpu" ] || [ "$cpu" -lt "$best_cpu" ]; then best_cpu=$cpu; fi
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
  done
  echo "$best_real $best_cpu $peak"
}

"$bin/make_magazine" "$work/m25.dat" 25000 8 60 0.02 1
"$bin/make_magazine" "$work/m100.dat" 100000 8 60 0.02 1
"$bin/make_magazine" "$work/one.dat" --article 100000000

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); best of $runs runs"
printf '%-8s %-22s %9s %9s %10s %14s\n' option magazine "real ms" "CPU ms" "peak MB" "memory goal MB"
declare -A R C M
for f in m25 m100 one; do
  for o in --list --check --html; do
    read -r r c m <<<"$(measure "$o" "$work/$f.dat")"
    R[$o$f]=$r C[$o$f]=$c M[$o$f]=$m
    goal=$(awk -v l="${M[--list$f]}" 'BEGIN { printf "%.0f", (l * 1.5 + 50 * 1024) / 1024 }')
    printf '%-8s %-22s %9d %9d %10.1f %14s\n' "$o" \
      "$(case $f in m25) echo "25,000 articles" ;; m100) echo "100,000 articles" ;; *) echo "one 100 MB article" ;; esac)" \
      "$r" "$c" "$(awk -v k="$m" 'BEGIN { print k / 1024 }')" "$([ "$o" = --list ] && echo - || echo "<= $goal")"
  done
done
echo
printf '%-8s %22s %22s %28s\n' option "real 100k / 25k" "CPU 100k / 25k" "peak / --list's (100k, one)"
for o in --list --check --html; do
  awk -v o="$o" -v r1="${R[${o}m25]}" -v r4="${R[${o}m100]}" -v c1="${C[${o}m25]}" -v c4="${C[${o}m100]}" \
    -v m4="${M[${o}m100]}" -v l4="${M[--listm100]}" -v m1="${M[${o}one]}" -v l1="${M[--listone]}" \
    'function q(a, b) { return b > 0 ? a / b : 0 }
     BEGIN { printf "%-8s %15.2f (<= 5) %15.2f (<= 5) %14.2f %6.2f\n", o, q(r4, r1), q(c4, c1), q(m4, l4), q(m1, l1) }'
done
