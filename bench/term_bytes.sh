#!/usr/bin/env bash
# Bytes written to the terminal by KORVU and by less on the same long article
# (the chronicle of the sample magazine), side by side in tmux at 80x25: one
# Down, one PgDn and one search hit. Prints the counts and KORVU's ratios.
#   bench/term_bytes.sh [build/bin/korvu]
cd "$(dirname "$0")/.."
# shellcheck source=../tests/e2e/korvu_lib.sh
source tests/e2e/korvu_lib.sh "${1:-build/bin/korvu}" "$PWD"
command -v less >/dev/null || { echo "SKIP: less is not installed"; exit $SKIP; }

# The chronicle as plain text: its lines without header and markup codes.
LC_ALL=C sed -n '/\xfechronicle\xfe/,/\xfewide\xfe/p' data/EKLA.DAT |
  LC_ALL=C sed -e '1d;$d' -e 's/\r$//' -e 's/\xf8LNK[^\xf8]*\xf8//g' -e 's/\xf8LKE//g' \
    -e 's/\xf8.//g' >"$WORK/chronicle.txt"

# Runs an action and counts what the pane's program writes meanwhile.
measure() {
  local action=$1 done_when=$2 out="$WORK/bytes"
  : >"$out"
  tmux -L "$SOCKET" pipe-pane -t e2e -o "cat >>'$out'"
  sleep 0.3
  $action
  local ok=1
  wait_for "$done_when" || ok=0
  sleep 0.5
  tmux -L "$SOCKET" pipe-pane -t e2e
  sleep 0.2
  if [ $ok = 1 ]; then stat -c %s "$out"; else echo "-"; fi
}

down() { keys Down; }
pgdn() { keys PageDown; }
korvu_find() { keys C-q f; sleep 0.3; keys -l zephyrine; keys Enter; }
less_find() { keys -l /zephyrine; keys Enter; }

prepare
start_shell
# KORVU from the shell, so that less runs in the same pane afterwards.
type_line "./korvu; echo status=\$?"
wait_for '^ Line: ' || fail "KORVU did not show an article"
read -r r c <<<"$(find_text 'The long chronicle of the harbour')"
click $((c + 3)) "$r"
wait_row 1 '^ Line: 1 '
wait_row 3 'The long chronicle'
k_down=$(measure down '^ Line: 2 ')
k_pgdn=$(measure pgdn '^ Line: 24 ')
k_find=$(measure korvu_find '^ Line: 1720 ')
[ "$k_find" = - ] && keys Escape Escape && sleep 0.3  # leave a prompt that did not find
keys M-d
wait_for '^status=0$' || fail "KORVU did not end"

type_line "clear; less chronicle.txt"
wait_for 'The long chronicle of the harbour' || fail "less did not start"
l_down=$(measure down '^   1  ')
wait_row 1 '^$'
l_pgdn=$(measure pgdn '^  2[0-9]  ')
l_find=$(measure less_find '^1717  Frea found the zephyrine')
keys q

# "-" where a step gave no result (a command the program does not have yet).
ratio() {
  case "$1$2" in *-*) echo "-" ;; *) awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' ;; esac
}
printf '%-12s %8s %8s %8s\n' "" KORVU less ratio
printf '%-12s %8s %8s %8s\n' "Down" "$k_down" "$l_down" "$(ratio "$k_down" "$l_down")"
printf '%-12s %8s %8s %8s\n' "PgDn" "$k_pgdn" "$l_pgdn" "$(ratio "$k_pgdn" "$l_pgdn")"
printf '%-12s %8s %8s %8s\n' "Search hit" "$k_find" "$l_find" "$(ratio "$k_find" "$l_find")"
