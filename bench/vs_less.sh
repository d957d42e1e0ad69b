#!/usr/bin/env bash
# What a user feels, KORVU against less in one run, with TERM=xterm-256color:
#   - the first screen of the sample magazine (its KORVU.IDX present),
#   - the first screen of a generated 20 MB magazine of 5,000 articles,
#   - the bytes written to the terminal for one Down in the sample's chronicle
#     (opened by keyboard, so the mouse pointer stays on the status line).
# A first screen is timed from the start on an 80x25 pseudo-terminal until
# the program's last row of it is out (best of RUNS, the two programs taking
# turns); both are also given their least CPU time, which a busy machine
# distorts less, and the median. The bytes
# are counted in tmux, fewest of three Downs. Prints each figure and the
# ratio KORVU / less; the goals are printed, never enforced.
# Usage: bench/vs_less.sh [build-dir] [runs]
# shellcheck source=bench_lib.sh
source "$(dirname "$0")/bench_lib.sh" vs_less "${1:-build}" -- korvu first_screen make_magazine
runs=${2:-30}
bin=$(cd "$bin" && pwd)
command -v less >/dev/null || { echo "SKIP: less is not installed"; exit 77; }
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 77; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The first screens. KORVU's ends with its key-help row, less's with its prompt.
korvu_end='END ^QI'
less_end=$'\e[7mEKLA.DAT\e[27m'
mkdir -p "$work/sample" "$work/big"
cp "$bin/korvu" data/EKLA.DAT "$work/sample/"
cp "$bin/korvu" "$work/big/"
"$bin/make_magazine" "$work/big/EKLA.DAT" 5000 56 70 0.02 1
screen_ms() {  # folder, text, program...
  local dir=$1 text=$2
  shift 2
  (cd "$dir" && "$bin/first_screen" "$runs" "$text" "$@")
}
# Both programs in turns, three rounds of RUNS/3 starts each, so that a change
# in the machine's load falls on both: the best and least CPU of all rounds,
# and the middle of the rounds' medians. Prints "korvu: best median cpu" and
# "less: best median cpu" as two lines.
side_by_side() {  # folder
  local dir=$1 k l
  local -a kb=() km=() kc=() lb=() lm=() lc=()
  local all=$runs
  runs=$(((all + 2) / 3))
  for _ in 1 2 3; do
    read -r -a k <<<"$(screen_ms "$dir" "$korvu_end" ./korvu)"
    read -r -a l <<<"$(screen_ms "$dir" "$less_end" less -f EKLA.DAT)"
    kb+=("${k[0]}") km+=("${k[1]}") kc+=("${k[2]}")
    lb+=("${l[0]}") lm+=("${l[1]}") lc+=("${l[2]}")
  done
  runs=$all
  pick() { printf '%s\n' "${@:2}" | sort -g | sed -n "$1p"; }
  echo "$(pick 1 "${kb[@]}") $(pick 2 "${km[@]}") $(pick 1 "${kc[@]}")"
  echo "$(pick 1 "${lb[@]}") $(pick 2 "${lm[@]}") $(pick 1 "${lc[@]}")"
}
# The first start writes the sample's KORVU.IDX; the big one's directory is
# too large for a cache, so it is scanned at every start, as a user's would be.
screen_ms "$work/sample" "$korvu_end" ./korvu >/dev/null
[ -f "$work/sample/KORVU.IDX" ] || { echo "vs_less: KORVU wrote no KORVU.IDX" >&2; exit 1; }
{ read -r ks_best ks_median ks_cpu; read -r ls_best ls_median ls_cpu; } < <(side_by_side "$work/sample")
{ read -r kb_best kb_median kb_cpu; read -r lb_best lb_median lb_cpu; } < <(side_by_side "$work/big")

# The bytes per Down, in tmux; korvu_lib.sh's pane runs the chosen terminal type.
SKESP_DIR=$work
# shellcheck source=../tests/e2e/korvu_lib.sh
source tests/e2e/korvu_lib.sh "$bin/korvu" "$PWD"
trap 'cleanup; rm -rf "$work"' EXIT  # korvu_lib.sh's own trap and ours
PANE_TERM=xterm-256color
PANE_ENV="env -i TERM=$PANE_TERM HOME=$WORK HISTFILE=/dev/null SKESP=$SKESP_DIR PATH=/usr/bin:/bin LANG=C.UTF-8"
LC_ALL=C sed -n '/\xfechronicle\xfe/,/\xfewide\xfe/p' data/EKLA.DAT |
  LC_ALL=C sed -e '1d;$d' -e 's/\r$//' -e 's/\xf8LNK[^\xf8]*\xf8//g' -e 's/\xf8LKE//g' \
    -e 's/\xf8.//g' >"$WORK/chronicle.txt"

# Bytes the pane's program writes for one Down, until the screen shows its
# effect. KORVU's clock writes its row once a second: the Down follows right
# after the clock moved on, so that the count holds the Down's bytes alone.
clock_now() { row 25 | grep -Eo '[0-9]{2}:[0-9]{2}:[0-9]{2}' || true; }
after_tick() {
  local t0
  t0=$(clock_now)
  for ((i = 0; i < 40; i++)); do
    [ "$(clock_now)" != "$t0" ] && return 0
    sleep 0.03
  done
}
down_bytes() {  # what the screen shows once the Down is done, "clock" for KORVU
  local out="$WORK/bytes"
  : >"$out"
  [ "${2:-}" = clock ] && after_tick
  tmux -L "$SOCKET" pipe-pane -t e2e -o "cat >>'$out'"
  sleep 0.1
  keys Down
  wait_for "$1" || fail "the Down did not show '$1'"
  sleep 0.2
  tmux -L "$SOCKET" pipe-pane -t e2e
  sleep 0.1
  stat -c %s "$out"
}
fewest() { printf '%s\n' "$@" | sort -n | head -1; }

prepare
start_shell
type_line "./korvu; echo status=\$?"
wait_for '^ Line: ' || fail "KORVU did not show an article"
keys Tab Tab Tab Enter  # the chronicle is the third link of the index
wait_row 1 '^ Line: 1 '
wait_row 3 'The long chronicle'
k1=$(down_bytes '^ Line: 2 ' clock)
k2=$(down_bytes '^ Line: 3 ' clock)
k3=$(down_bytes '^ Line: 4 ' clock)
keys M-d
wait_for '^status=0$' || fail "KORVU did not end"
type_line "clear; less chronicle.txt"
wait_for 'The long chronicle of the harbour' || fail "less did not start"
l1=$(down_bytes '^   2  ')
l2=$(down_bytes '^   3  ')
l3=$(down_bytes '^   4  ')
keys q
k_down=$(fewest "$k1" "$k2" "$k3")
l_down=$(fewest "$l1" "$l2" "$l3")

report() {  # what, KORVU, less, goal, unit
  awk -v w="$1" -v a="$2" -v b="$3" -v g="$4" -v u="$5" \
    'BEGIN { printf "%-44s %9.3f %9.3f %6.2f  (goal <= %s)\n", w " (" u ")", a, b, a / b, g }'
}
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $runs runs per first screen"
printf '%-44s %9s %9s %6s\n' "" KORVU less ratio
report "first screen, sample, best" "$ks_best" "$ls_best" 1.5 ms
report "first screen, sample, median" "$ks_median" "$ls_median" 1.5 ms
report "first screen, sample, least CPU" "$ks_cpu" "$ls_cpu" 1.5 ms
report "first screen, 20 MB magazine, best" "$kb_best" "$lb_best" 2 ms
report "first screen, 20 MB magazine, median" "$kb_median" "$lb_median" 2 ms
report "first screen, 20 MB magazine, least CPU" "$kb_cpu" "$lb_cpu" 2 ms
report "bytes to the terminal per Down, fewest" "$k_down" "$l_down" 1.5 bytes
